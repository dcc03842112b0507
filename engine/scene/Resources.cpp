#include "engine/scene/Resources.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/JsonInternal.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace wc {

namespace fs = std::filesystem;

namespace {
Resources* g_resources = nullptr;

const RecordOps kAssetRecordOps{[](void* p, FieldVisitor& v) { static_cast<Asset*>(p)->VisitFields(v); }};

// Data files are authored by hand; nothing real comes near this, and hostile ones stop here before
// the JSON library or the builder's recursion can run out of stack.
constexpr int kMaxDataFileNesting = 128;  // arrays and objects in one file (the deepest real file: 12)

// Reads and parses one data file. False, with the reason reported under the file's name, when it
// is missing, nested too deeply or not JSON. Every kind of data file is read through here.
bool ReadDataFile(const fs::path& path, const std::string& shown, std::string_view missingId,
                  std::string_view missingWhat, Json& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ReportError(missingId, "{}: {}", shown, missingWhat);
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  std::string why;
  if (!CheckJsonNesting(text, kMaxDataFileNesting, &why)) {
    ReportError("data.bad_json", "{}: {}; no data file needs that many", shown, why);
    return false;
  }
  try {
    out = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    return true;
  } catch (const Json::exception& e) {
    ReportError("data.bad_json", "{}: not valid JSON: {}", shown, e.what());
    return false;
  }
}

bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0; }

}  // namespace

// Builds object trees from the data-file object format (see Resources.h).
class SceneFileBuilder {
 public:
  SceneFileBuilder(Resources& res, std::string file, bool asTemplate) : _res(res), _asTemplate(asTemplate) {
    _ctx.file = std::move(file);
    _ctx.resolveLocal = [this](std::string_view id) { return Resolve(id); };
  }

  std::unique_ptr<GameObject> Build(const Json& desc, const std::string& where) {
    if (!desc.is_object()) {
      _ctx.errors.push_back(_ctx.file + ": " + where + ": expected an object");
      return nullptr;
    }
    std::unique_ptr<GameObject> obj;
    std::string name = desc.value("name", std::string());
    if (desc.contains("template")) {
      std::string path = desc["template"].is_string() ? desc["template"].get<std::string>() : "";
      auto tpl = path.empty() ? nullptr : _res.LoadTemplate(path);
      if (!tpl || !tpl->Root()) {
        _ctx.errors.push_back(_ctx.file + ": " + where + ": template \"" + path + "\" could not be loaded");
        return nullptr;
      }
      Engine::CloneMap map;
      obj = Engine::CloneTree(*tpl->Root(), map, _asTemplate);
      Engine::RemapClonedRefs(*obj, map);
      if (!name.empty()) obj->SetName(name);
      if (desc.contains("overrides")) _overrides.push_back({obj.get(), &desc["overrides"]});
    } else {
      obj = std::make_unique<GameObject>(name.empty() ? "GameObject" : name);
      obj->_isTemplate = _asTemplate;
    }
    std::string path = where.empty() ? obj->name() : where + "/" + obj->name();

    for (auto it = desc.begin(); it != desc.end(); ++it) {
      static const char* known[] = {"name", "template", "overrides", "id", "active", "position", "rotation", "scale",
                                    "layer", "components", "children"};
      if (IsComment(it.key())) continue;
      if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
        _ctx.errors.push_back(_ctx.file + ": " + path + ": unknown key \"" + it.key() + "\"");
    }

    Transform& t = obj->_transform;
    auto readInto = [&](const char* key, auto& value) {
      if (!desc.contains(key)) return;
      JsonReadContext local;
      local.file = _ctx.file;
      local.objectPath = path;
      ReadFieldJson(desc[key], MakeFieldRef(value), local, key);
      for (auto& e : local.errors) _ctx.errors.push_back(e);
    };
    readInto("position", t._localPosition);
    readInto("rotation", t._localRotation);
    if (desc.contains("scale") && desc["scale"].is_number()) t._localScale = Vec3(desc["scale"].get<float>());
    else readInto("scale", t._localScale);
    bool active = obj->_activeSelf;
    readInto("active", active);
    obj->_activeSelf = active;
    int32_t layer = obj->_layer;
    readInto("layer", layer);
    obj->_layer = layer;

    if (desc.contains("id")) {
      std::string id = desc["id"].is_string() ? desc["id"].get<std::string>() : "";
      if (id.empty() || id.find('/') != std::string::npos)
        _ctx.errors.push_back(_ctx.file + ": " + path + ": \"id\" must be a non-empty string without '/'");
      else if (!_ids.emplace(id, obj.get()).second)
        _ctx.errors.push_back(_ctx.file + ": " + path + ": id \"" + id + "\" is used twice");
    }

    if (desc.contains("components")) {
      const Json& comps = desc["components"];
      if (!comps.is_array()) _ctx.errors.push_back(_ctx.file + ": " + path + ": \"components\" must be an array");
      else
        for (const Json& cj : comps) {
          std::string type = cj.is_object() && cj.contains("type") && cj["type"].is_string() ? cj["type"].get<std::string>() : "";
          auto* info = TypeRegistry::Get().FindComponent(type);
          if (!info) {
            _ctx.errors.push_back(_ctx.file + ": " + path + ": unknown component type \"" + type + "\"");
            continue;
          }
          auto c = info->create();
          c->_owner = obj.get();
          c->_frameCallbacks = info->frameCallbacks;
          if (cj.contains("enabled") && cj["enabled"].is_boolean()) c->_enabled = cj["enabled"].get<bool>();
          _fields.push_back({c.get(), &cj, path + " (" + type + ")"});
          obj->_components.push_back(std::move(c));
        }
    }
    if (desc.contains("children")) {
      const Json& ch = desc["children"];
      if (!ch.is_array()) _ctx.errors.push_back(_ctx.file + ": " + path + ": \"children\" must be an array");
      else
        for (const Json& cj : ch) {
          auto child = Build(cj, path);
          if (!child) continue;
          child->_transform._parent = &obj->_transform;
          obj->_children.push_back(std::move(child));
        }
    }
    return obj;
  }

  // Fields are read once every object of the file exists, so references can point anywhere in it.
  void ReadFields() {
    for (auto& f : _fields) {
      _ctx.objectPath = f.where;
      _ctx.lenientMissing = false;
      ReadFieldsJson(*f.json, ComponentFields(*f.component), _ctx, "", {"type", "enabled"});
    }
    for (auto& o : _overrides) {
      if (!o.list->is_array()) {
        _ctx.errors.push_back(_ctx.file + ": " + o.root->Path() + ": \"overrides\" must be an array");
        continue;
      }
      for (const Json& ov : *o.list) {
        std::string sub = ov.value("path", std::string());
        std::string type = ov.value("type", std::string());
        Transform* target = sub.empty() ? &o.root->_transform : o.root->_transform.Find(sub);
        auto* info = TypeRegistry::Get().FindComponent(type);
        Component* comp = nullptr;
        if (target && info)
          for (auto& c : target->_owner->_components)
            if (std::type_index(typeid(*c)) == info->type) comp = c.get();
        if (!comp) {
          _ctx.errors.push_back(_ctx.file + ": " + o.root->Path() + ": override finds no " + type + " at \"" + sub + "\"");
          continue;
        }
        _ctx.objectPath = target->_owner->Path() + " (" + type + ")";
        _ctx.lenientMissing = true;
        ReadFieldsJson(ov, ComponentFields(*comp), _ctx, "", {"path", "type"});
      }
    }
  }

  bool Report() {
    for (auto& e : _ctx.errors) ReportError("data.invalid", "{}", e);
    return _ctx.errors.empty();
  }

 private:
  Object* Resolve(std::string_view ref) {
    auto slash = ref.find('/');
    auto it = _ids.find(std::string(ref.substr(0, slash)));
    if (it == _ids.end()) return nullptr;
    if (slash == std::string_view::npos) return it->second;
    Transform* t = it->second->_transform.Find(ref.substr(slash + 1));
    return t ? t->_owner : nullptr;
  }

  struct PendingFields {
    Component* component;
    const Json* json;
    std::string where;
  };
  struct Override {
    GameObject* root;
    const Json* list;
  };
  Resources& _res;
  bool _asTemplate;
  JsonReadContext _ctx;
  std::map<std::string, GameObject*> _ids;
  std::vector<PendingFields> _fields;
  std::vector<Override> _overrides;
};

Resources::Resources(fs::path assetsDir) : _dir(std::move(assetsDir)) { g_resources = this; }
Resources::~Resources() {
  if (g_resources == this) g_resources = nullptr;
}

Resources& Resources::Current() {
  WC_ASSERT(g_resources, "no resources are loaded (start an engine first)");
  return *g_resources;
}
Resources* Resources::CurrentOrNull() { return g_resources; }

void Resources::ClearCache() {
  _templates.clear();
  _assets.clear();
  _failedTemplates.clear();
  _failedAssets.clear();
}

// A name too long for the file system (or otherwise unusable) names no file; it never throws.
bool Resources::Exists(std::string_view path) const {
  std::error_code ec;
  return fs::is_regular_file(_dir / "Resources" / (std::string(path) + ".json"), ec);
}
bool Resources::SceneExists(std::string_view name) const {
  std::error_code ec;
  return fs::is_regular_file(_dir / "Scenes" / (std::string(name) + ".json"), ec);
}

std::vector<std::string> Resources::ListAssets(std::string_view folder) const {
  std::vector<std::string> out;
  fs::path base = _dir / "Resources";
  fs::path dir = base / std::string(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    fs::path rel = fs::relative(it->path(), base, ec);
    std::string s = rel.replace_extension().generic_string();
    out.push_back(s);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::shared_ptr<Template> Resources::LoadTemplate(std::string_view path) {
  if (auto it = _templates.find(path); it != _templates.end()) return it->second;
  std::string key(path);
  if (_failedTemplates.count(key)) return nullptr;
  std::string file = "assets/Resources/" + key + ".json";
  Json j;
  if (!ReadDataFile(_dir / "Resources" / (key + ".json"), file, "data.missing_template", "no such template", j)) {
    _failedTemplates.insert(key);
    return nullptr;
  }
  auto tpl = std::make_shared<Template>();
  tpl->_path = key;
  _templates.emplace(key, tpl);  // before building: a template may refer to itself
  SceneFileBuilder b(*this, file, true);
  auto root = b.Build(j, "");
  if (root) b.ReadFields();
  if (!b.Report() || !root) {
    _templates.erase(key);
    _failedTemplates.insert(key);
    return nullptr;
  }
  tpl->_root = std::move(root);
  return tpl;
}

std::shared_ptr<Asset> Resources::LoadAsset(std::string_view path) {
  if (auto it = _assets.find(path); it != _assets.end()) return it->second;
  std::string key(path);
  if (_failedAssets.count(key)) return nullptr;
  std::string file = "assets/Resources/" + key + ".json";
  Json j;
  if (!ReadDataFile(_dir / "Resources" / (key + ".json"), file, "data.missing_asset", "no such asset", j)) {
    _failedAssets.insert(key);
    return nullptr;
  }
  std::string type = j.is_object() && j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "";
  auto* info = TypeRegistry::Get().FindAsset(type);
  if (!info) {
    ReportError("data.invalid", "{}: unknown asset type \"{}\"", file, type);
    _failedAssets.insert(key);
    return nullptr;
  }
  auto asset = info->create();
  asset->_path = key;
  _assets.emplace(key, asset);
  JsonReadContext ctx;
  ctx.file = file;
  ctx.objectPath = type;
  ReadFieldsJson(j, {FieldKind::Record, asset.get(), &kAssetRecordOps}, ctx, "", {"type"});
  if (!ctx.errors.empty()) {
    for (auto& e : ctx.errors) ReportError("data.invalid", "{}", e);
    _assets.erase(key);
    _failedAssets.insert(key);
    return nullptr;
  }
  return asset;
}

std::optional<std::vector<std::unique_ptr<GameObject>>> Resources::BuildScene(std::string_view name) {
  std::string file = "assets/Scenes/" + std::string(name) + ".json";
  Json j;
  if (!ReadDataFile(_dir / "Scenes" / (std::string(name) + ".json"), file, "data.missing_scene", "no such scene", j))
    return std::nullopt;
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    ReportError("data.invalid", "{}: a scene is an object with an \"objects\" array", file);
    return std::nullopt;
  }
  SceneFileBuilder b(*this, file, false);
  std::vector<std::unique_ptr<GameObject>> roots;
  for (const Json& o : j["objects"])
    if (auto r = b.Build(o, "")) roots.push_back(std::move(r));
  b.ReadFields();
  if (!b.Report()) return std::nullopt;
  return roots;
}

}  // namespace wc
