#include "platform/services/GameServicesScreens.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/Clock.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/GameServices.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/services/LocalGameServices.hpp"
#include "platform/Localization.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Sprite.hpp"

namespace velmora {

namespace {

using Screen = LocalGameServices::Screen;

// Runs its action when the touch that pressed it ends over it (a finger that slid off
// presses nothing).
class ScreenButton final : public Component {
public:
    std::function<void()> Action;
    void OnPress(bool down) override {
        const Collider* collider = GetComponent<Collider>();
        if (down || !Action || collider == nullptr) return;
        for (const Touch& touch : GetScene().GetInput().Touches())
            if ((touch.Phase == TouchPhase::Ended) && collider->Contains(GetScene().ScreenToWorld(touch.Position))) {
                Action();
                return;
            }
    }
};

std::string T(std::string_view key) { return CurrentLocalization().Get(key); }

// A UTC date in the player's local time, in the general form of the current language; a date
// at an end of the calendar stays in it.
std::string LocalDate(DateTime utc) {
    const IClock& clock = CurrentClock();
    const TimeSpan offset = clock.LocalNow() - clock.UtcNow();
    const int64_t ticks = std::clamp<int64_t>(utc.Ticks() + offset.Ticks(), 0, DateTime::MaxTicks);
    return DateTime(ticks).ToGeneralString(CurrentLocalization().Language() == "Russian");
}

// A text from the slot folder as one field of one row: tabs, line breaks and other control
// characters become blanks.
std::string OneField(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

LocalGameServices* Local() { return CurrentGameServices().AsLocal(); }

ScoreText g_scoreText;

std::string Score(const std::string& board, int64_t score) { return g_scoreText ? g_scoreText(board, score) : std::to_string(score); }

}  // namespace

void SetScoreText(ScoreText text) { g_scoreText = std::move(text); }

std::vector<std::string> DescribeScreen(const LocalGameServices& services) {
    std::vector<std::string> lines;
    switch (services.Shown()) {
    case Screen::None:
        lines.push_back("screen\tnone");
        break;
    case Screen::Picker: {
        lines.push_back("screen\tpicker\t" + services.PickerTitle());
        size_t i = 0;
        for (const SavedGameMetadata& slot : services.PickerSlots())
            lines.push_back("slot\t" + std::to_string(i++) + "\t" + slot.Filename + "\t" + OneField(slot.Description) + "\t" +
                            slot.TotalTimePlayed.ToString() + "\t" + LocalDate(slot.LastModifiedTimestamp));
        if (services.PickerSlots().empty()) lines.push_back("empty\t" + T("%NoSavedGames%"));
        break;
    }
    case Screen::Achievements:
        lines.push_back("screen\tachievements\t" + T("%AchievementsTitle%"));
        for (const auto& row : services.AchievementRows())
            lines.push_back("achievement\t" + T(row.Info.Name) + "\t" + T(row.Info.Description) + "\t" +
                            (row.Unlocked ? T("%AchievementUnlocked%") + " " + LocalDate(*row.Unlocked)
                                          : T("%AchievementLocked%")));
        break;
    case Screen::Leaderboards:
        lines.push_back("screen\tleaderboards\t" + T("%LeaderboardsTitle%"));
        for (const auto& row : services.LeaderboardRows())
            lines.push_back("leaderboard\t" + T(row.Info.Name) + "\t" +
                            (row.Best ? Score(row.Info.Id, *row.Best) + "\t" + LocalDate(row.Reached) : T("%NoScore%") + "\t"));
        break;
    }
    return lines;
}

void GameServicesScreens::Describe(FieldTable<GameServicesScreens>& f) {
    f.Field("Achievements", &GameServicesScreens::Achievements);
    f.Field("Leaderboards", &GameServicesScreens::Leaderboards);
    f.Field("Depth", &GameServicesScreens::Depth);
}

void GameServicesScreens::Awake() {
    LocalGameServices* services = Local();
    if (services == nullptr) return;
    std::vector<LocalGameServices::AchievementInfo> achievements;
    for (const std::string& id : Achievements) achievements.push_back({id, "%" + id + "%", "%" + id + "_line%"});
    std::vector<LocalGameServices::LeaderboardInfo> boards;
    for (const std::string& id : Leaderboards) boards.push_back({id, "%" + id + "%"});
    services->SetConsole(std::move(achievements), std::move(boards));
}

void GameServicesScreens::Update() {
    LocalGameServices* services = Local();
    if (services == nullptr) return;
    // Escape answers the screen on top, as its own button would: a delete question goes, then
    // the screen closes. Taken here, the game under it (its quit question) never sees it; this
    // object comes before the keyboard's in the scene, so it updates first.
    if (services->Shown() != Screen::None && GetScene().GetInput().TakeKey("Escape")) {
        if (_confirm >= 0) {
            _confirm = -1;
            _revision = -1;
        } else {
            services->CloseScreen();
        }
    }
    if (services->Revision() == _revision) return;
    _revision = services->Revision();
    Rebuild(*services);
}

SceneObject& GameServicesScreens::AddLabel(SceneObject& parent, const std::string& text, float x, float y, float width,
                                           float height, float fontSize, const char* tint) {
    SceneObject& o = GetScene().CreateObject(parent.Name() + ".Label", &parent);
    o.LocalPosition = Vector3{x, y, 0};
    Label& label = o.AddComponent<Label>();
    label.Text = text;
    label.Width = width;
    label.Height = height;
    label.FontSize = fontSize;
    label.Depth = Depth + 3;
    label.Tint = Color::FromHex(tint).value_or(Color{});
    return o;
}

SceneObject& GameServicesScreens::AddButton(SceneObject& parent, const std::string& text, float x, float y, float width,
                                            float height, std::function<void()> action) {
    SceneObject& o = GetScene().CreateObject("GameServicesButton", &parent);
    o.LocalPosition = Vector3{x, y, 0};
    Sprite& sprite = o.AddComponent<Sprite>();
    sprite.SpriteName = "ButtonWide";
    sprite.Width = width;
    sprite.Height = height;
    sprite.Depth = Depth + 2;
    Collider& collider = o.AddComponent<Collider>();
    collider.Size = Vector3{width, height, 0};
    collider.Depth = Depth + 2;
    o.AddComponent<ScreenButton>().Action = std::move(action);
    AddLabel(o, text, 0, 0, width - 8, height, height < 50 ? 18 : 22, "26324a");
    return o;
}

void GameServicesScreens::Rebuild(LocalGameServices& services) {
    if (_root != nullptr) GetScene().Destroy(*_root);
    _root = nullptr;
    if (services.Shown() != Screen::Picker) _confirm = -1;
    GetScene().GetInput().SetHeldByOverlay(services.Shown() != Screen::None);
    if (services.Shown() == Screen::None) return;

    SceneObject& root = GetScene().CreateObject("GameServicesScreen", &Object());
    _root = &root;
    // The backdrop takes every touch that misses the screen's buttons, so the game underneath
    // gets none while a screen is up.
    Sprite& dim = root.AddComponent<Sprite>();
    dim.SpriteName = "Panel";
    dim.Width = 4000;
    dim.Height = 4000;
    dim.Depth = Depth;
    dim.Tint = Color{0, 0, 0, 0.75f};
    SceneObject& panel = GetScene().CreateObject("GameServicesPanel", &root);
    Sprite& back = panel.AddComponent<Sprite>();
    back.SpriteName = "Panel";
    back.Width = 540;
    back.Height = 1060;
    back.Depth = Depth + 1;
    back.Tint = Color{0.16f, 0.19f, 0.25f, 1};
    Collider& blocker = root.AddComponent<Collider>();
    blocker.Size = Vector3{4000, 4000, 0};
    blocker.Depth = Depth;

    const std::vector<std::string> lines = DescribeScreen(services);
    auto fields = [](const std::string& line) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            out.push_back(line.substr(start, tab - start));
        out.push_back(line.substr(start));
        return out;
    };
    const auto head = fields(lines[0]);
    AddLabel(root, head.size() > 2 ? head[2] : "", 0, 470, 500, 60, 30, "f0c850");

    float y = 390;
    const float step = services.Shown() == Screen::Achievements ? 110 : 84;
    for (size_t i = 1; i < lines.size(); ++i, y -= step) {
        const auto row = fields(lines[i]);
        if (row[0] == "slot") {
            const size_t index = std::stoul(row[1]);
            SceneObject& pick = AddButton(root, row[3], -55, y + 12, 390, 44, [index] {
                if (LocalGameServices* s = Local()) s->PickSlot(index);
            });
            // The played time and the date, each told by name.
            AddLabel(pick, T("%PickerPlayed%") + " " + row[4] + "   " + T("%PickerSaved%") + " " + row[5], 0, -36, 390, 26, 18,
                     "c8d0dc");
            if (!services.PickerAllowsDelete()) continue;
            if (_confirm == static_cast<int>(index)) {
                AddButton(root, T("%DeleteYes%"), 200, y + 12, 100, 40, [this, index] {
                    _confirm = -1;
                    if (LocalGameServices* s = Local()) s->DeleteSlot(index);
                });
                AddButton(root, T("%DeleteNo%"), 200, y - 32, 100, 40, [this] {
                    _confirm = -1;
                    _revision = -1;  // redraw without the question
                });
            } else {
                AddButton(root, T("%DeleteSlot%"), 200, y + 12, 100, 44, [this, index] {
                    _confirm = static_cast<int>(index);
                    _revision = -1;
                });
            }
        } else if (row[0] == "achievement") {
            AddLabel(root, row[1], 0, y + 30, 500, 34, 24, row[3] == T("%AchievementLocked%") ? "8c94a0" : "f0c850");
            AddLabel(root, row[2], 0, y, 500, 30, 18, "dce2ea");
            AddLabel(root, row[3], 0, y - 28, 500, 26, 18, "a8b4c4");
        } else if (row[0] == "leaderboard") {
            AddLabel(root, row[1], -120, y, 250, 60, 22, "dce2ea");
            AddLabel(root, row[2], 130, y + 12, 240, 30, 24, "f0c850");
            AddLabel(root, row[3], 130, y - 16, 240, 24, 16, "a8b4c4");
        } else {
            AddLabel(root, row.size() > 1 ? row[1] : "", 0, y, 480, 40, 22, "dce2ea");
        }
    }
    AddButton(root, T("%CloseScreen%"), 0, -470, 220, 56, [] {
        if (LocalGameServices* s = Local()) s->CloseScreen();
    });
}

}  // namespace velmora
