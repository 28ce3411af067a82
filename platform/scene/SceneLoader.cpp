#include "platform/scene/SceneLoader.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "platform/JsonReader.hpp"

namespace velmora {

namespace {

struct PendingComponent {
    std::string File;
    SceneObject* Object;
    Component* Instance;
    const ComponentType* Type;
    const nlohmann::json* Node;
};

struct PendingParent {
    std::string File;
    SceneObject* Object;
    std::string Parent;
};

// One load: every file's JSON stays alive until the fields are read.
class Reader {
public:
    Reader(Scene& scene, const ComponentRegistry& registry) : _scene(scene), _registry(registry) {}

    void ReadFile(const std::filesystem::path& file) {
        const std::string name = file.string();
        // A device or a pipe would be read without end: only plain files, and of a sane size.
        std::error_code error;
        const auto status = std::filesystem::status(file, error);
        if (error || !std::filesystem::exists(status)) throw SceneError(name, "", "", "", "cannot read the file");
        if (!std::filesystem::is_regular_file(status)) throw SceneError(name, "", "", "", "not a regular file");
        std::ifstream in(file, std::ios::binary);
        if (!in) throw SceneError(name, "", "", "", "cannot read the file");
        // In pieces, so that a file growing while read still stops at the limit.
        std::string text;
        char piece[65536];
        while (text.size() <= SceneLoader::MaxFileBytes && in.read(piece, sizeof piece).gcount() > 0)
            text.append(piece, static_cast<size_t>(in.gcount()));
        if (text.size() > SceneLoader::MaxFileBytes)
            throw SceneError(name, "", "", "", "larger than " + std::to_string(SceneLoader::MaxFileBytes) + " bytes");
        ReadText(text, file);
    }

    void ReadText(std::string_view text, const std::filesystem::path& file) {
        std::string name = file.string();
        for (const auto& open : _open)
            if (open == name) throw SceneError(name, "", "", "", "the file includes itself");
        if (_open.size() >= SceneLoader::MaxIncludeDepth)
            throw SceneError(name, "", "", "", "included more than " + std::to_string(SceneLoader::MaxIncludeDepth) + " files deep");
        // The parser and the reader recurse once a level: a deep file would overflow the stack.
        if (size_t depth = JsonReader::NestingDepth(text); depth > SceneLoader::MaxNesting)
            throw SceneError(name, "", "", "", "nested " + std::to_string(depth) + " levels deep, more than " +
                                                   std::to_string(SceneLoader::MaxNesting));
        auto doc = std::make_unique<nlohmann::json>();
        try {
            *doc = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            throw SceneError(name, "", "", "", std::string("unreadable JSON: ") + e.what());
        }
        const nlohmann::json& root = *_docs.emplace_back(std::move(doc));
        if (!root.is_object()) throw SceneError(name, "", "", "", "the file must hold one JSON object");
        for (const auto& [key, value] : root.items())
            if (key != "objects" && key != "include") throw SceneError(name, "", "", "", "unknown key \"" + key + "\"");
        _open.push_back(name);
        if (root.contains("objects")) {
            const auto& objects = root["objects"];
            if (!objects.is_array()) throw SceneError(name, "", "", "", "\"objects\" must be an array");
            for (const auto& node : objects) ReadObject(name, node, nullptr);
        }
        if (root.contains("include")) {
            const auto& includes = root["include"];
            if (!includes.is_array()) throw SceneError(name, "", "", "", "\"include\" must be an array of file names");
            for (const auto& include : includes) {
                if (!include.is_string()) throw SceneError(name, "", "", "", "\"include\" must be an array of file names");
                ReadFile(file.parent_path() / include.get<std::string>());
            }
        }
        _open.pop_back();
    }

    // The file being read when something failed; the top file once all are read.
    std::string CurrentFile(const std::filesystem::path& top) const { return _open.empty() ? top.string() : _open.back(); }

    void Finish() {
        for (const PendingParent& p : _parents) {
            SceneObject* parent = FindObject(p.Parent);
            if (!parent) throw SceneError(p.File, p.Object->Name(), "", "", "no object named \"" + p.Parent + "\" to be the parent");
            if (parent == p.Object || parent->IsChildOf(*p.Object))
                throw SceneError(p.File, p.Object->Name(), "", "", "the parent \"" + p.Parent + "\" is inside the object");
            p.Object->SetParent(parent);
        }
        FieldContext context{[this](std::string_view n) { return FindObject(n); }};
        for (const PendingComponent& pc : _components) {
            for (const auto& item : pc.Node->items()) {
                const std::string& key = item.key();  // a plain name: clang 14 cannot capture bindings
                const nlohmann::json& value = item.value();
                if (key == "type") continue;
                auto fail = [&](const std::string& reason) { return SceneError(pc.File, pc.Object->Name(), pc.Type->Name, key, reason); };
                if (key == "Enabled") {
                    if (!value.is_boolean()) throw fail("expected true or false");
                    pc.Instance->Enabled = value.get<bool>();
                    continue;
                }
                const FieldInfo* field = pc.Type->FindField(key);
                if (!field) throw fail("unknown field");
                try {
                    field->Read(*pc.Instance, value, context);
                } catch (const FieldError& e) {
                    throw fail(e.what());
                } catch (const nlohmann::json::exception& e) {
                    throw fail(e.what());
                }
            }
        }
    }

private:
    SceneObject* FindObject(std::string_view name) const {
        auto it = _byName.find(std::string(name));
        return it == _byName.end() ? nullptr : it->second;
    }

    static Vector3 ReadVector(const std::string& file, const std::string& object, const char* key, const nlohmann::json& node) {
        Vector3 v;
        try {
            FieldCodec<Vector3>::Read(v, node, FieldContext{});
        } catch (const FieldError& e) {
            throw SceneError(file, object, "", key, e.what());
        }
        return v;
    }

    void ReadObject(const std::string& file, const nlohmann::json& node, SceneObject* parent) {
        if (!node.is_object()) throw SceneError(file, "", "", "", "an object must be a JSON object");
        if (!node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty())
            throw SceneError(file, "", "", "", "an object without a name");
        std::string name = node["name"].get<std::string>();
        if (auto it = _byName.find(name); it != _byName.end())
            throw SceneError(file, name, "", "", "a second object of this name (first in " + _fileOf[name] + ")");
        SceneObject& object = _scene.CreateObject(name, parent);
        _byName[name] = &object;
        _fileOf[name] = file;
        for (const auto& [key, value] : node.items()) {
            if (key == "name") continue;
            if (key == "active") {
                if (!value.is_boolean()) throw SceneError(file, name, "", "active", "expected true or false");
                object.SetActive(value.get<bool>());
            } else if (key == "position") {
                object.LocalPosition = ReadVector(file, name, "position", value);
            } else if (key == "scale") {
                object.LocalScale = ReadVector(file, name, "scale", value);
            } else if (key == "parent") {
                if (parent) throw SceneError(file, name, "", "parent", "only a top-level object names its parent");
                if (!value.is_string()) throw SceneError(file, name, "", "parent", "expected an object name");
                _parents.push_back({file, &object, value.get<std::string>()});
            } else if (key == "components") {
                if (!value.is_array()) throw SceneError(file, name, "", "components", "expected an array");
                for (const auto& c : value) ReadComponent(file, object, c);
            } else if (key == "children") {
                if (!value.is_array()) throw SceneError(file, name, "", "children", "expected an array");
                for (const auto& child : value) ReadObject(file, child, &object);
            } else {
                throw SceneError(file, name, "", "", "unknown key \"" + key + "\"");
            }
        }
    }

    void ReadComponent(const std::string& file, SceneObject& object, const nlohmann::json& node) {
        if (!node.is_object() || !node.contains("type") || !node["type"].is_string())
            throw SceneError(file, object.Name(), "", "", "a component needs a \"type\" name");
        std::string typeName = node["type"].get<std::string>();
        const ComponentType* type = _registry.Find(typeName);
        if (!type) throw SceneError(file, object.Name(), typeName, "", "unknown component type");
        if (!type->Add) throw SceneError(file, object.Name(), typeName, "", "this type cannot be placed in a scene");
        Component& c = type->Add(object);
        _components.push_back({file, &object, &c, type, &node});
    }

    Scene& _scene;
    const ComponentRegistry& _registry;
    std::vector<std::unique_ptr<nlohmann::json>> _docs;
    std::vector<std::string> _open;
    std::map<std::string, SceneObject*> _byName;
    std::map<std::string, std::string> _fileOf;
    std::vector<PendingComponent> _components;
    std::vector<PendingParent> _parents;
};

}  // namespace

void SceneLoader::Load(Scene& scene, const std::filesystem::path& file, const ComponentRegistry& registry) {
    Reader reader(scene, registry);
    try {
        reader.ReadFile(file);
        reader.Finish();
    } catch (const SceneError&) {
        throw;
    } catch (const std::exception& e) {
        throw SceneError(reader.CurrentFile(file), "", "", "", e.what());  // still naming the file
    }
}

void SceneLoader::LoadText(Scene& scene, std::string_view json, const std::filesystem::path& file,
                           const ComponentRegistry& registry) {
    Reader reader(scene, registry);
    try {
        reader.ReadText(json, file);
        reader.Finish();
    } catch (const SceneError&) {
        throw;
    } catch (const std::exception& e) {
        throw SceneError(reader.CurrentFile(file), "", "", "", e.what());
    }
}

}  // namespace velmora
