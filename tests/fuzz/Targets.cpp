#include "tests/fuzz/Targets.h"

#include "app/EngineModules.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Json.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/Engine.h"
#include "game/GameSession.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/Infrastructure/States/GameStateMachine.h"
#include "game/StaticData/LevelStaticData.h"
#include "game/DestructibleMines/DestructibleMine.h"
#include "game/MiningLogic/Ground/GroundBlockPart.h"
#include "tools/interiors/InteriorBuilder.h"
#include "tools/interiors/Layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#ifndef WILDCAT_ASSETS_DIR
#define WILDCAT_ASSETS_DIR "assets"
#endif

namespace wildcat::fuzz {

namespace fs = std::filesystem;

namespace {

fs::path AssetsDir() {
  if (const char* env = std::getenv("WILDCAT_ASSETS"); env && *env) return env;
  return WILDCAT_ASSETS_DIR;
}

// A folder of the process's own, in memory where the system has one: every input is written to
// a file and the save store syncs every write, and neither should wait for a disk.
class Scratch {
 public:
  explicit Scratch(const char* what) {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                        : fs::temp_directory_path();
    RemoveStale(base);
    std::string pattern = (base / fmt::format("wildcat-fuzz-{}-{}-XXXXXX", what, ::getpid())).string();
    WC_ASSERT(::mkdtemp(pattern.data()), "cannot make a scratch folder under {}", base.string());
    _path = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(_path, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& Path() const { return _path; }

 private:
  // A crash ends the process without destructors; the next run clears what a dead one left.
  static void RemoveStale(const fs::path& base) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(base, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (!name.starts_with("wildcat-fuzz-")) continue;
      auto dash = name.rfind('-'), before = name.rfind('-', dash - 1);
      if (dash == std::string::npos || before == std::string::npos) continue;
      int pid = std::atoi(name.substr(before + 1, dash - before - 1).c_str());
      if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(it->path(), ec);
    }
  }
  fs::path _path;
};

void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), std::streamsize(text.size()));
  WC_ASSERT(out.flush(), "cannot write {}", path.string());
}

// What a message may not contain when it repeats outside text: raw control characters reach the
// player's terminal as commands, so they are shown escaped. (Bytes that are not UTF-8 are allowed
// here; the script's messages are held to that as well.)
std::string ControlCharacterIn(std::string_view message) {
  for (size_t i = 0; i < message.size(); ++i) {
    auto c = static_cast<unsigned char>(message[i]);
    if (c < 0x20 || c == 0x7f) return fmt::format("a raw control character 0x{:02x} at byte {}", c, i);
    // U+0080..U+009F, the C1 controls, in UTF-8.
    if (c == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) < 0xA0 &&
        static_cast<unsigned char>(message[i + 1]) >= 0x80)
      return fmt::format("a raw C1 control character at byte {}", i);
  }
  return {};
}

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    size_t n = c < 0x80 ? 1 : c >= 0xF5 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((b(i + k) & 0xC0) != 0x80) return false;
    if (n == 3 && ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))) return false;
    if (n == 4 && ((c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return false;
    i += n;
  }
  return true;
}

size_t ErrorCount(const wc::ScopedReportCapture& reports) {
  return size_t(std::count_if(reports.Reports().begin(), reports.Reports().end(),
                              [](const wc::Report& r) { return r.level == wc::Report::Level::Error; }));
}

// Stored text of any size is cut in messages; a report of a few hundred bytes says everything.
constexpr size_t kMaxReportBytes = 1024;

std::string CheckReports(const wc::ScopedReportCapture& reports) {
  for (auto& r : reports.Reports()) {
    if (r.message.size() > kMaxReportBytes)
      return fmt::format("a report [{}] of {} bytes (more than {}): {}...", r.id, r.message.size(), kMaxReportBytes,
                         r.message.substr(0, 200));
    if (auto bad = ControlCharacterIn(r.message); !bad.empty())
      return fmt::format("report [{}] holds {}: {}", r.id, bad, r.message.substr(0, 200));
  }
  return {};
}

// --- progress ----------------------------------------------------------------------------------

// The save service of a game, as the bootstrap builds it, over a store of its own.
class ProgressWorld {
 public:
  ProgressWorld() : _scratch("progress"), _store(_scratch.Path()), _engine(wc::Engine::Options{AssetsDir()}) {
    WC_ASSERT(_store.Ok(), "the scratch store did not open: {}", _store.Error());
    wc::PrefsStore::SetCurrent(&_store);
    _config = _engine.resources().Load<UpgradesConfig>("Configs/UpgradesConfig");
    WC_ASSERT(_config, "the upgrade tables of {} did not load", AssetsDir().string());
    _levels = std::make_shared<StaticDataService>();
    _levels->Load();
    WC_ASSERT(_levels->LevelCount() > 0, "no level records under {}", AssetsDir().string());
    _service = std::make_unique<SaveLoadService>(&_holder, nullptr, _config, _levels.get(), LoadProgressState::InitialLevel);
  }
  ~ProgressWorld() { wc::PrefsStore::SetCurrent(nullptr); }

  // Stores the text as the save and loads it as the game does at start-up.
  std::shared_ptr<PlayerProgress> Load(std::string_view text) {
    Forget();
    WC_ASSERT(_store.Set(SaveLoadService::ProgressKey, text), "the store refused {} bytes: {}", text.size(), _store.Error());
    return _service->LoadProgress();
  }
  wc::PrefsValue Get(std::string_view key) const { return _store.Get(key); }
  std::vector<std::string> Keys(std::string_view prefix) const {
    std::vector<std::string> keys;
    WC_ASSERT(_store.Keys(prefix, keys), "the store could not list its keys: {}", _store.Error());
    return keys;
  }

 private:
  // Every input starts from an empty store, as a first launch with that save would.
  void Forget() {
    for (auto& k : Keys(SaveLoadService::ProgressKey))
      WC_ASSERT(_store.Delete(k), "the store could not delete {}: {}", k, _store.Error());
  }

  Scratch _scratch;
  wc::PrefsStore _store;
  wc::Engine _engine;
  std::shared_ptr<UpgradesConfig> _config;
  std::shared_ptr<StaticDataService> _levels;
  PersistentProgressService _holder;
  std::unique_ptr<SaveLoadService> _service;
};

}  // namespace

std::string Progress(std::string_view input) {
  static ProgressWorld world;
  std::string text(input);
  std::shared_ptr<PlayerProgress> progress;
  wc::ScopedReportCapture reports;
  progress = world.Load(text);
  if (auto bad = CheckReports(reports); !bad.empty()) return bad;

  if (!progress) {
    // A new game; unless the save was empty, the text is kept whole under a key of its own, and the
    // save itself is left for the next save to replace.
    if (text.empty()) return {};
    if (!reports.Has("save.unreadable")) return "no progress came of the text and nobody was told";
    if (world.Get(SaveLoadService::ProgressKey).value_or("") != text) return "the stored text was changed";
    for (auto& k : world.Keys(SaveLoadService::UnreadablePrefix))
      if (world.Get(k).value_or("") == text) return {};
    return "the unreadable text was not kept byte for byte";
  }
  bool repaired = reports.Has("save.repaired");
  if (repaired && world.Get(SaveLoadService::BeforeRepairKey).value_or("") != text)
    return "a repaired save's text was not kept byte for byte under " + std::string(SaveLoadService::BeforeRepairKey);

  // What the game would save next loads back as it was, with nothing left to repair.
  std::string saved = wc::ToJson(*progress);
  wc::ScopedReportCapture again;
  auto reloaded = world.Load(saved);
  if (!reloaded) return "the progress as saved does not load back: " + saved.substr(0, 400);
  if (again.Has("save.repaired") || again.Has("save.unreadable")) {
    std::string what = again.Reports().empty() ? "" : again.Reports().front().message;
    return "the progress as saved needs repairs when loaded back (" + what + "): " + saved.substr(0, 400);
  }
  if (std::string back = wc::ToJson(*reloaded); back != saved)
    return "the progress reads back different:\n  saved   " + saved.substr(0, 400) + "\n  read as " + back.substr(0, 400);
  return {};
}

// --- data_file ---------------------------------------------------------------------------------

namespace {

// A headless game as `wildcat --headless` runs it, booted to its first level, then left on an
// empty scene with every service in place; its assets folder is the real one plus the input, as
// the template Fuzz/Input and the scene Fuzz.
class DataFileWorld {
 public:
  DataFileWorld() : _scratch("data_file") {
    fs::path real = fs::absolute(AssetsDir());
    fs::path assets = _scratch.Path() / "assets";
    fs::create_directories(assets / "Resources" / "Fuzz");
    fs::create_directories(assets / "Scenes");
    for (auto& e : fs::directory_iterator(real / "Resources")) fs::create_symlink(e.path(), assets / "Resources" / e.path().filename());
    for (auto& e : fs::directory_iterator(real / "Scenes")) fs::create_symlink(e.path(), assets / "Scenes" / e.path().filename());
    WriteFile(assets / "Scenes" / "Empty.json", "{ \"objects\": [] }\n");
    _template = assets / "Resources" / "Fuzz" / "Input.json";
    _scene = assets / "Scenes" / "Fuzz.json";

    fs::create_directories(_scratch.Path() / "save");
    _store = std::make_unique<wc::PrefsStore>(_scratch.Path() / "save");
    WC_ASSERT(_store->Ok(), "the scratch store did not open: {}", _store->Error());
    wc::PrefsStore::SetCurrent(_store.get());
    wc::Random::InitState(1);
    _engine = std::make_unique<wc::Engine>(wc::Engine::Options{assets});
    app::InstallEngineModules(*_engine, nullptr, app::RunOptions{});
    _session = std::make_unique<GameSession>(*_engine);
    wc::ScopedReportCapture boot(false);
    WC_ASSERT(_engine->LoadSceneNow("Initial"), "the game's first scene did not load");
    for (int i = 0; i < 120 && _engine->ActiveSceneName() != "Level1"; ++i) Frames(1);
    Frames(15);
    WC_ASSERT(_engine->ActiveSceneName() == "Level1" && _engine->FatalError().empty(),
              "the game did not boot to Level1 (scene {}, {})", _engine->ActiveSceneName(), _engine->FatalError());
    Reset();
  }
  ~DataFileWorld() {
    _session.reset();
    _engine.reset();
    wc::PrefsStore::SetCurrent(nullptr);
  }

  std::string Run(std::string_view input) {
    WriteFile(_template, input);
    WriteFile(_scene, input);
    // Loads are cached for the run; each input starts with none, as a launch does.
    auto& res = _engine->resources();
    res.ClearCache();
    wc::ScopedReportCapture reports;
    auto told = [&, before = size_t(0)]() mutable {
      size_t now = ErrorCount(reports);
      bool any = now > before;
      before = now;
      return any;
    };

    auto asset = res.LoadAsset("Fuzz/Input");
    if (!told() && !asset) return "it failed to load as an asset and nobody was told";
    auto tpl = res.LoadTemplate("Fuzz/Input");
    if (!told() && !tpl) return "it failed to load as a template and nobody was told";
    if (tpl && tpl->Root()) {
      wc::Instantiate(*tpl->Root());
      Frames(2);
    }
    told();
    bool loaded = _engine->LoadSceneNow("Fuzz");
    if (!told() && !loaded) return "it failed to load as a scene and nobody was told";
    if (loaded) Frames(2);
    Reset();
    return {};
  }

 private:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) _engine->Tick(1.0f / 30.0f);
  }
  void Reset() { WC_ASSERT(_engine->LoadSceneNow("Empty"), "the empty scene did not load"); }

  Scratch _scratch;
  fs::path _template, _scene;
  std::unique_ptr<wc::PrefsStore> _store;
  std::unique_ptr<wc::Engine> _engine;
  std::unique_ptr<GameSession> _session;
};

}  // namespace

std::string DataFile(std::string_view input) {
  static DataFileWorld world;
  return world.Run(input);
}

// --- script ------------------------------------------------------------------------------------

namespace {

class ScriptWorld {
 public:
  ScriptWorld() : _scratch("script"), _path((_scratch.Path() / "script.txt").string()), _table(app::AllCommands()) {}
  std::string Run(std::string_view input) {
    WriteFile(_path, input);
    std::string error;
    auto lines = app::ParseScript(_path, _table, &error);
    if (!lines) {
      if (error.empty()) return "the script was refused without a message";
      // The file name is ours; the rest quotes at most a shortened line.
      if (error.size() > 2048) return fmt::format("a message of {} bytes: {}...", error.size(), error.substr(0, 200));
      if (auto bad = ControlCharacterIn(error); !bad.empty()) return "the message holds " + bad + ": " + error;
      if (!IsUtf8(error)) return "the message is not UTF-8: " + error;
      return {};
    }
    if (!error.empty()) return "the script was accepted with a message: " + error;
    if (input.size() > app::kMaxScriptBytes) return "a script larger than the limit was accepted";
    for (size_t start = 0, end; start < input.size(); start = end + 1) {
      end = std::min(input.find('\n', start), input.size());
      if (end - start > app::kMaxLineBytes) return fmt::format("a line of {} bytes was accepted", end - start);
    }
    int previous = 0;
    for (auto& line : *lines) {
      if (!_table.Find(line.name)) return "an unknown command was accepted: " + app::Quoted(line.name);
      if (line.line <= previous) return fmt::format("line numbers out of order: {} after {}", line.line, previous);
      previous = line.line;
    }
    return {};
  }

 private:
  Scratch _scratch;
  std::string _path;
  app::CommandTable _table;
};

}  // namespace

std::string Script(std::string_view input) {
  static ScriptWorld world;
  return world.Run(input);
}

// --- layout ------------------------------------------------------------------------------------

namespace {

// The interior generator as `wildcat_interiors` runs it on a layout file: read, built into a
// finished template in memory, and then that template loaded by a fresh engine over the real
// assets, as the game spawns a mine on its first visit.
class LayoutWorld {
 public:
  LayoutWorld() : _scratch("layout"), _file((_scratch.Path() / "Fuzz.layout").string()) {
    fs::path real = fs::absolute(AssetsDir());
    _assets = _scratch.Path() / "assets";
    fs::create_directories(_assets / "Resources" / "Fuzz");
    for (auto& e : fs::directory_iterator(real / "Resources"))
      fs::create_symlink(e.path(), _assets / "Resources" / e.path().filename());
  }

  std::string Run(std::string_view input) {
    WriteFile(_file, input);
    std::string error;
    auto layout = interiors::ReadLayout(_file, &error);
    if (!layout) return CheckRefusal(input, error);
    if (!error.empty()) return "the layout was accepted with a message: " + error;

    auto text = interiors::BuildInterior(*layout, &error);
    if (!text) return "an accepted layout did not build: " + error.substr(0, 600);
    return CheckLoadsBack(*layout, *text);
  }

 private:
  // "FILE:LINE: what is wrong", LINE one of the text's, the whole short and printable.
  std::string CheckRefusal(std::string_view input, const std::string& error) const {
    if (error.empty()) return "the layout was refused without a message";
    if (error.size() > kMaxReportBytes)
      return fmt::format("a message of {} bytes: {}...", error.size(), error.substr(0, 200));
    if (auto bad = ControlCharacterIn(error); !bad.empty()) return "the message holds " + bad + ": " + error.substr(0, 200);
    if (!IsUtf8(error)) return "the message is not UTF-8: " + error.substr(0, 200);
    std::string prefix = _file + ":";
    if (!error.starts_with(prefix)) return "the message does not start with the file: " + error;
    size_t colon = error.find(':', prefix.size());
    int line = 0;
    auto r = std::from_chars(error.data() + prefix.size(), error.data() + std::min(colon, error.size()), line);
    if (colon == std::string::npos || r.ec != std::errc() || r.ptr != error.data() + colon)
      return "the message names no line: " + error;
    int lines = int(std::count(input.begin(), input.end(), '\n')) + (input.empty() || input.back() == '\n' ? 0 : 1);
    if (line < 1 || line > std::max(lines, 1)) return fmt::format("line {} of a text of {} lines: {}", line, lines, error);
    return {};
  }

  // What the game reads back: the mine, every ground part of the map with its id in map order,
  // every deposit with its goods; and built as on a first visit, the switched-off parts dropped.
  std::string CheckLoadsBack(const interiors::Layout& layout, const std::string& text) const {
    WriteFile(_assets / "Resources" / "Fuzz" / "Interior.json", text);
    wc::ScopedReportCapture reports;
    wc::Engine engine(wc::Engine::Options{_assets});
    wc::TemplateRef<DestructibleMine> tpl("Fuzz/Interior");
    auto first = [&] { return reports.Reports().empty() ? std::string("no report") : reports.Reports().front().message; };
    if (!tpl) return "the built template does not load: " + first().substr(0, 400);
    if (ErrorCount(reports) > 0) return "loading the built template reported: " + first().substr(0, 400);
    const DestructibleMine& proto = *tpl.Prototype();
    if (proto.MineType() != layout.mine) return "the template is of another mine";
    size_t ground = 0, on = 0;
    for (auto& row : layout.map)
      for (char c : row) ground += c == '#' || c == 'x', on += c == '#';
    if (proto.GroundBlockParts().size() != ground)
      return fmt::format("{} ground parts read back of the map's {}", proto.GroundBlockParts().size(), ground);
    for (size_t i = 0; i < ground; ++i)
      if (!proto.GroundBlockParts()[i] || proto.GroundBlockParts()[i]->Id() != int(i))
        return fmt::format("ground part {} reads back without its id", i);
    if (proto.OilDeposits().size() != layout.deposits.size())
      return fmt::format("{} deposits read back of the layout's {}", proto.OilDeposits().size(), layout.deposits.size());
    for (size_t i = 0; i < layout.deposits.size(); ++i) {
      const OilDeposit* d = proto.OilDeposits()[i].get();
      if (!d || d->Id() != int(i) || d->ItemsWeights() != layout.deposits[i].goods)
        return fmt::format("deposit {} reads back without its id or its goods", layout.deposits[i].letter);
    }
    MineData record(layout.mine);
    DestructibleMine* mine = tpl.Instantiate();
    if (!mine) return "the built template does not instantiate";
    mine->Construct(nullptr, record);
    if (mine->GroundBlockParts().size() != on)
      return fmt::format("a first visit shows {} ground parts of the map's {}", mine->GroundBlockParts().size(), on);
    if (ErrorCount(reports) > 0) return "building the interior reported: " + first().substr(0, 400);
    return {};
  }

  Scratch _scratch;
  std::string _file;
  fs::path _assets;
};

}  // namespace

std::string Layout(std::string_view input) {
  static LayoutWorld world;
  return world.Run(input);
}

const Target* FindTarget(std::string_view name) {
  for (auto& t : kTargets)
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace wildcat::fuzz
