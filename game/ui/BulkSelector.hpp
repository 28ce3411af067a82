#pragma once
// The bulk selector beside the action button on the pages of project tiles: ×1, ×10, ×100 and
// "Max", the amount one press of a tile buys (Engine::SetBulkAmount), with a marker under the
// one chosen. It shows only while a page holding project tiles is shown. Its choices press
// Select with their Params ("1", "10", "100", "Max"); the choice lasts for the run and ×1 is
// where every start begins.
#include <string>
#include <vector>

#include "game/engine/Script.hpp"

namespace velmora {

class Engine;
class GameButton;
class SceneObject;
template <class T> class FieldTable;
template <class T> class MethodTable;

class BulkSelector : public Script {
public:
    velmora::Engine* Engine = nullptr;
    SceneObject* Panel = nullptr;         // the selector itself, hidden away from the tiles
    std::vector<GameButton*> Choices;     // ×1, ×10, ×100, Max
    SceneObject* Marker = nullptr;        // moved under the choice made
    float MarkerOffset = -26;             // below the choice's centre

    void Select(const std::string& amount);
    // The marker under the choice of Engine::BulkAmount.
    void ShowChoice();

    void Start() override;
    void Update() override;
    static void Describe(FieldTable<BulkSelector>& f);
    static void BindMethods(MethodTable<BulkSelector>& m);

private:
    std::vector<bool> _tiles;  // by page: it holds project tiles
};

}  // namespace velmora
