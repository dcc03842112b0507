/*
 * Turns the JSON files under the assets folder into templates, assets and scenes. Templates and
 * scenes go through SceneFileBuilder in a fixed order: Build makes the object tree and queues
 * component fields and overrides, ReadFields fills them in once the whole tree stands, and Report
 * prints the collected errors and tells whether there were none. One error is enough to reject a
 * file. Templates and assets are cached by path, and so are their failures, so a bad file is
 * reported once until ClearCache; scenes are built anew on each request.
 */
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

// Lets the generic field reader treat an asset as a record: it holds a void pointer, and this
// casts it back to Asset. The pointer handed over must therefore come from an Asset*, as it does
// in LoadAsset.
const RecordOps kAssetRecordOps{[](void* p, FieldVisitor& v) { static_cast<Asset*>(p)->VisitFields(v); }};

// Data files are authored by hand; nothing real comes near these, and hostile ones stop here
// before any recursion (the JSON library's, the builder's, the engine's walks) can run out of stack.
constexpr int kMaxDataFileNesting = 128;  // arrays and objects in one file (the deepest real file: 12)
constexpr int kMaxObjectDepth = 50;       // objects under objects, nested templates included (real: 5)

// Matches only at position 0, so "//note" is a comment key and "a//b" is not.
bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0; }

// Counts levels, not links: a lone object gives 1, a parent with one child 2. Build relies on this
// when it adds the height to a depth that starts at 0.
int TreeHeight(const GameObject& g) {
  int h = 0;
  for (auto& c : g.Children()) h = std::max(h, TreeHeight(*c));
  return h + 1;
}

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

}  // namespace

// Builds object trees from the data-file object format (see Resources.h). Every error names the
// file, the object's path (or its place in its list when it has no usable name) and the field.
class SceneFileBuilder {
 public:
  // The lambda keeps a pointer to this builder, so the builder must stay where it was made for as
  // long as _ctx is in use.
  SceneFileBuilder(Resources& res, std::string file, bool asTemplate) : _res(res), _asTemplate(asTemplate) {
    _ctx.file = std::move(file);
    _ctx.authored = true;
    _ctx.resolveLocal = [this](std::string_view id) { return Resolve(id); };
  }

  // `parent` is the path of the parent object ("" for a root); `place` names this object in its
  // list ("objects[3]", "children[0]") for messages about an object without a usable name.
  std::unique_ptr<GameObject> Build(const Json& desc, const std::string& parent, const std::string& place, int depth) {
    // Until the name is known, messages use the place in the list, such as "Hero/children[0]";
    // after that they use path.
    std::string here = parent.empty() ? place : parent + "/" + place;
    if (!desc.is_object()) {
      Fail(here, "", std::string("expected an object, found ") + JsonTypeName(desc));
      return nullptr;
    }
    if (depth >= kMaxObjectDepth) {
      Fail(here, "children", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      return nullptr;
    }
    // Each return of null in this function comes before anything about the object is queued or
    // given an id, so _fields, _overrides and _ids never point at an object that was dropped.
    std::unique_ptr<GameObject> obj;
    std::string name = StringAt(desc, "name", here);
    if (auto t = desc.find("template"); t != desc.end()) {
      if (!t->is_string()) {
        Fail(here, "template", std::string("expected a template's resource path, found ") + JsonTypeName(*t));
        return nullptr;
      }
      std::string path = t->get<std::string>();
      auto tpl = path.empty() ? nullptr : _res.LoadTemplate(path);
      // A template that nests itself ends here: LoadTemplate finds the entry cached by the outer
      // load, whose root is not set until that load is done. This is what stops the endless
      // recursion.
      if (!tpl || !tpl->Root()) {
        Fail(here, "template", "\"" + path + "\" could not be loaded");
        return nullptr;
      }
      // The template's root would sit at this depth, so its deepest object sits at depth + height
      // - 1. At depth 48 a template of height 2 fits (48 + 2 = 50), one of height 3 does not (51).
      if (depth + TreeHeight(*tpl->Root()) > kMaxObjectDepth) {
        Fail(here, "template", "\"" + path + "\" would nest objects deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
      }
      Engine::CloneMap map;
      obj = Engine::CloneTree(*tpl->Root(), map, _asTemplate);
      Engine::RemapClonedRefs(*obj, map);
      // Without a name of its own the instance keeps the one copied from the template.
      if (!name.empty()) obj->SetName(name);
      if (auto o = desc.find("overrides"); o != desc.end()) _overrides.push_back({obj.get(), &*o});
    } else {
      obj = std::make_unique<GameObject>(name.empty() ? "GameObject" : name);
      // Has to come before any component is adopted, so that Adopt counts the component on the
      // right side.
      obj->MarkTemplate(_asTemplate);
    }
    std::string path = parent.empty() ? obj->name() : parent + "/" + obj->name();

    // An unknown key is an error and not skipped, since a misspelt "postion" would otherwise leave
    // the default in place without a word.
    for (auto it = desc.begin(); it != desc.end(); ++it) {
      static const char* known[] = {"name", "template", "overrides", "id", "active", "position", "rotation", "scale",
                                    "layer", "components", "children"};
      if (IsComment(it.key())) continue;
      if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
        Fail(path, it.key(), "no such key (a typo?)");
    }

    Transform& t = obj->_transform;
    // A missing key leaves the value alone, so a plain object keeps its default and a template
    // instance keeps what it was cloned with. The object path is set on each read because Fail and
    // nested builds overwrite it in the shared context.
    auto readInto = [&](const char* key, auto& value) {
      auto it = desc.find(key);
      if (it == desc.end()) return;
      _ctx.objectPath = path;
      ReadFieldJson(*it, MakeFieldRef(value), _ctx, key);
    };
    readInto("position", t._localPosition);
    readInto("rotation", t._localRotation);
    // A bare number is one factor for the whole scale, so "scale": 2 is stored as Vec3(2).
    // Anything else is read as a vector, with a missing key leaving the scale as it is.
    if (auto sc = desc.find("scale"); sc != desc.end() && sc->is_number()) {
      float uniform = 1;
      readInto("scale", uniform);
      t._localScale = Vec3(uniform);
    } else {
      readInto("scale", t._localScale);
    }
    bool active = obj->_activeSelf;
    readInto("active", active);
    // Written straight to the field and not through SetActive, so the engine is not told about an
    // object that is still being built.
    obj->_activeSelf = active;
    int32_t layer = obj->_layer;
    readInto("layer", layer);
    obj->_layer = layer;

    if (auto idIt = desc.find("id"); idIt != desc.end()) {
      std::string id = idIt->is_string() ? idIt->get<std::string>() : "";
      // The slash is reserved because Resolve cuts a reference at the first one. Ids belong to
      // this builder, thus to one file; on a duplicate the first object keeps the id and the file
      // is rejected.
      if (id.empty() || id.find('/') != std::string::npos)
        Fail(path, "id", "must be a non-empty string without '/'");
      else if (!_ids.emplace(id, obj.get()).second)
        Fail(path, "id", "\"" + id + "\" is used twice");
    }

    if (auto cIt = desc.find("components"); cIt != desc.end()) {
      const Json& comps = *cIt;
      if (!comps.is_array()) Fail(path, "components", std::string("expected an array, found ") + JsonTypeName(comps));
      else
        for (size_t i = 0; i < comps.size(); ++i) {
          const Json& cj = comps[i];
          std::string field = "components[" + std::to_string(i) + "]";
          if (!cj.is_object()) {
            Fail(path, field, std::string("expected an object, found ") + JsonTypeName(cj));
            continue;
          }
          auto typeIt = cj.find("type");
          if (typeIt == cj.end() || !typeIt->is_string()) {
            Fail(path, field + ".type", typeIt == cj.end() ? "missing (every component names its type)"
                                                            : std::string("expected a string, found ") + JsonTypeName(*typeIt));
            continue;
          }
          std::string type = typeIt->get<std::string>();
          auto* info = TypeRegistry::Get().FindComponent(type);
          if (!info) {
            Fail(path, field + ".type", "unknown component type \"" + type + "\"");
            continue;
          }
          auto c = info->create();
          c->_owner = obj.get();
          // AddComponent takes the callbacks from the static type; here the type is known only by
          // its name in the file, so they come from the registry entry.
          c->_frameCallbacks = info->frameCallbacks;
          if (auto en = cj.find("enabled"); en != cj.end()) {
            if (en->is_boolean()) c->_enabled = en->get<bool>();
            else Fail(path + " (" + type + ")", "enabled", std::string("expected a boolean, found ") + JsonTypeName(*en));
          }
          // The raw pointer stays good after the move below: only the owning pointer changes
          // hands, the component itself stays at its address.
          _fields.push_back({c.get(), &cj, path + " (" + type + ")"});
          obj->Adopt(std::move(c));
        }
    }
    if (auto chIt = desc.find("children"); chIt != desc.end()) {
      const Json& ch = *chIt;
      if (!ch.is_array()) Fail(path, "children", std::string("expected an array, found ") + JsonTypeName(ch));
      else
        for (size_t i = 0; i < ch.size(); ++i) {
          auto child = Build(ch[i], path, "children[" + std::to_string(i) + "]", depth + 1);
          if (!child) continue;
          // Up to here the child has no parent link, and Path() would stop at the child. That is
          // why Build hands the parent's path down as text. New children go after those an
          // instance got from its template.
          child->_transform._parent = &obj->_transform;
          obj->_children.push_back(std::move(child));
        }
    }
    return obj;
  }

  // Fields are read once every object of the file exists, so references can point anywhere in it.
  void ReadFields() {
    // Listed components come first and overrides second, so an override can also reach a component
    // that this file adds to the instance, and its value is the one that stays. Both loops share
    // _ctx, so each sets the path and lenientMissing before reading.
    for (auto& f : _fields) {
      _ctx.objectPath = f.where;
      _ctx.lenientMissing = false;
      ReadFieldsJson(*f.json, ComponentFields(*f.component), _ctx, "", {"type", "enabled"});
    }
    for (auto& o : _overrides) {
      std::string rootPath = o.root->Path();
      if (!o.list->is_array()) {
        Fail(rootPath, "overrides", std::string("expected an array, found ") + JsonTypeName(*o.list));
        continue;
      }
      for (size_t i = 0; i < o.list->size(); ++i) {
        const Json& ov = (*o.list)[i];
        std::string field = "overrides[" + std::to_string(i) + "]";
        if (!ov.is_object()) {
          Fail(rootPath, field, std::string("expected an object, found ") + JsonTypeName(ov));
          continue;
        }
        std::string sub = StringAt(ov, "path", rootPath, field + ".");
        auto typeIt = ov.find("type");
        if (typeIt == ov.end() || !typeIt->is_string()) {
          Fail(rootPath, field + ".type", typeIt == ov.end() ? "missing (an override names its component's type)"
                                                              : std::string("expected a string, found ") + JsonTypeName(*typeIt));
          continue;
        }
        std::string type = typeIt->get<std::string>();
        // An empty or missing path means the root of the instance itself.
        Transform* target = sub.empty() ? &o.root->_transform : o.root->_transform.Find(sub);
        auto* info = TypeRegistry::Get().FindComponent(type);
        Component* comp = nullptr;
        // Compares the exact dynamic type, so an override that names a base type does not pick a
        // component derived from it.
        if (target && info)
          for (auto& c : target->_owner->_components)
            if (const Component& each = *c; std::type_index(typeid(each)) == info->type) comp = c.get();
        // Covers three cases with one message: no object at that path, an unknown type name, or no
        // such component there. Past this point target is known to be non-null.
        if (!comp) {
          Fail(rootPath, field, "finds no " + type + " at \"" + sub + "\"");
          continue;
        }
        _ctx.objectPath = target->_owner->Path() + " (" + type + ")";
        _ctx.lenientMissing = true;
        ReadFieldsJson(ov, ComponentFields(*comp), _ctx, "", {"path", "type"});
      }
    }
  }

  // Errors are gathered and printed together, so an author sees all that was found in the file in
  // one go. Call it after ReadFields, or the field errors are missed.
  bool Report() {
    for (auto& e : _ctx.errors) ReportError("data.invalid", "{}", e);
    return _ctx.errors.empty();
  }

 private:
  void Fail(const std::string& objectPath, const std::string& field, const std::string& what) {
    _ctx.objectPath = objectPath;
    _ctx.Error(field, what);
  }
  // The string under `key`, or "" (with an error when the key holds something other than a string).
  std::string StringAt(const Json& obj, const char* key, const std::string& where, const std::string& prefix = "") {
    auto it = obj.find(key);
    if (it == obj.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    Fail(where, prefix + key, std::string("expected a string, found ") + JsonTypeName(*it));
    return {};
  }

  // Splits at the first slash: "car/Body/Wheel" looks up the id "car" and then finds "Body/Wheel"
  // below that object. Without a slash the whole text is the id. Null means that nothing matched.
  Object* Resolve(std::string_view ref) {
    auto slash = ref.find('/');
    auto it = _ids.find(std::string(ref.substr(0, slash)));
    if (it == _ids.end()) return nullptr;
    if (slash == std::string_view::npos) return it->second;
    Transform* t = it->second->_transform.Find(ref.substr(slash + 1));
    return t ? t->_owner : nullptr;
  }

  // Both structs point into the tree being built and into the parsed document, so the caller must
  // keep the two alive until ReadFields has returned.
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
  // A newer instance may have taken over the pointer; destroying an older one must not clear it.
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
  // Failures are forgotten too, so a file that has been corrected gets another try.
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
    // Yields the form the loaders take: relative to Resources, forward slashes, no extension, so
    // "Resources/cars/red.json" becomes "cars/red".
    fs::path rel = fs::relative(it->path(), base, ec);
    std::string s = rel.replace_extension().generic_string();
    out.push_back(s);
  }
  // Directory order is unspecified; sorting makes the list the same on every run and platform.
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
  auto root = b.Build(j, "", "(root)", 0);
  if (root) b.ReadFields();
  // Report stands first so that it runs even when there is no root; the other way round, the
  // reason for the failure would not be printed.
  if (!b.Report() || !root) {
    _templates.erase(key);
    _failedTemplates.insert(key);
    return nullptr;
  }
  // Whoever fetched this entry during the build holds the same Template and sees its root from now
  // on.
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
  auto typeIt = j.is_object() ? j.find("type") : j.end();
  std::string type = j.is_object() && typeIt != j.end() && typeIt->is_string() ? typeIt->get<std::string>() : "";
  auto* info = TypeRegistry::Get().FindAsset(type);
  if (!info) {
    // The tests go from the outside in: not an object or no "type" at all, a "type" that is not a
    // string, then a string that names no registered kind.
    if (!j.is_object() || typeIt == j.end())
      ReportError("data.invalid", "{}: an asset is an object whose \"type\" names its kind", file);
    else if (!typeIt->is_string())
      ReportError("data.invalid", "{}: field \"type\": expected a string, found {}", file, JsonTypeName(*typeIt));
    else
      ReportError("data.invalid", "{}: unknown asset type \"{}\"", file, type);
    _failedAssets.insert(key);
    return nullptr;
  }
  auto asset = info->create();
  asset->_path = key;
  // Cached before its fields are read, so a field that leads back to this path finds this entry
  // and does not load the file again. The entry is taken out again if reading fails.
  _assets.emplace(key, asset);
  JsonReadContext ctx;
  ctx.file = file;
  ctx.objectPath = type;
  ctx.authored = true;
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
  auto objs = j.is_object() ? j.find("objects") : j.end();
  if (!j.is_object() || objs == j.end() || !objs->is_array()) {
    ReportError("data.invalid", "{}: a scene is an object with an \"objects\" array", file);
    return std::nullopt;
  }
  // One builder serves all roots, so ids are shared across the scene and a field of the first root
  // may refer to an object under the last.
  SceneFileBuilder b(*this, file, false);
  std::vector<std::unique_ptr<GameObject>> roots;
  for (size_t i = 0; i < objs->size(); ++i)
    if (auto r = b.Build((*objs)[i], "", "objects[" + std::to_string(i) + "]", 0)) roots.push_back(std::move(r));
  b.ReadFields();
  // All or nothing: a single bad object discards the whole scene. An empty "objects" array is no
  // error and gives an empty list, which callers must tell apart from nullopt.
  if (!b.Report()) return std::nullopt;
  return roots;
}

}  // namespace wc
