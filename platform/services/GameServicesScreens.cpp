#include "platform/services/GameServicesScreens.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "platform/Clock.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/GameServices.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/Clipboard.hpp"
#include "platform/services/RemoteGameServices.hpp"
#include "platform/services/ServicesScreens.hpp"
#include "platform/Localization.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Sprite.hpp"

namespace velmora {

namespace {

using Screen = ServicesScreens::Screen;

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

ServicesScreens* Screens() { return CurrentGameServices().Screens(); }
RemoteGameServices* Remote() { return dynamic_cast<RemoteGameServices*>(&CurrentGameServices()); }

std::string NameOrPlaceholder(const std::string& name) { return name.empty() ? T("%NoPlayerName%") : OneField(name); }

ScoreText g_scoreText;

std::string Score(const std::string& board, int64_t score) { return g_scoreText ? g_scoreText(board, score) : std::to_string(score); }

}  // namespace

void SetScoreText(ScoreText text) { g_scoreText = std::move(text); }

// A word joiner after each bracket: the text reads and draws the same, but no bracket opens a
// colour tag any more.
std::string PlainName(std::string_view name) {
    std::string out;
    for (char c : name) {
        out += c;
        if (c == '[') out += "\u2060";
    }
    return out;
}

std::vector<std::string> DescribeScreen(const ServicesScreens& services) {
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
        for (const auto& row : services.LeaderboardRows()) {
            lines.push_back("leaderboard\t" + T(row.Info.Name) + "\t" +
                            (row.Best ? Score(row.Info.Id, *row.Best) + "\t" + LocalDate(row.Reached) : T("%NoScore%") + "\t"));
            if (!row.Ranked) continue;
            if (!row.Failure.empty()) lines.push_back("note\t" + T(row.Failure));
            else if (row.Top.empty()) lines.push_back("note\t" + T("%BoardEmpty%"));
            auto add = [&](const ServicesScreens::RankRow& r, const char* kind) {
                lines.push_back(std::string(r.Me ? "me" : kind) + "\t" + std::to_string(r.Rank) + "\t" + NameOrPlaceholder(r.Name) +
                                "\t" + Score(row.Info.Id, r.Score));
            };
            for (const auto& r : row.Top) add(r, "top");
            // The player's neighbourhood, unless the top already shows it.
            const int64_t lastTop = row.Top.empty() ? 0 : row.Top.back().Rank;
            for (const auto& r : row.Around)
                if (r.Rank > lastTop) add(r, "near");
        }
        break;
    case Screen::Link:
        lines.push_back("screen\tlink\t" + T("%PlayOnAnotherComputer%"));
        if (const auto* remote = dynamic_cast<const RemoteGameServices*>(&services)) {
            lines.push_back("name\t" + NameOrPlaceholder(remote->DisplayName()));
            if (!remote->LinkCode().empty()) lines.push_back("code\t" + remote->LinkCode());
            if (!remote->LinkMessage().empty()) lines.push_back("message\t" + T(remote->LinkMessage()));
        }
        break;
    }
    return lines;
}

void GameServicesScreens::Describe(FieldTable<GameServicesScreens>& f) {
    f.Field("Achievements", &GameServicesScreens::Achievements);
    f.Field("Leaderboards", &GameServicesScreens::Leaderboards);
    f.Field("Depth", &GameServicesScreens::Depth);
    f.Field("LinkButton", &GameServicesScreens::LinkButton);
}

void GameServicesScreens::BindMethods(MethodTable<GameServicesScreens>& m) { m.Bind("ShowLink", &GameServicesScreens::ShowLink); }

void GameServicesScreens::ShowLink() {
    if (RemoteGameServices* remote = Remote()) remote->ShowLinkScreen();
}

void GameServicesScreens::Awake() {
    // Linking computers is the server's; the local services carry a save through a folder.
    if (LinkButton != nullptr) LinkButton->SetActive(Remote() != nullptr);
    ServicesScreens* services = Screens();
    if (services == nullptr) return;
    std::vector<ServicesScreens::AchievementInfo> achievements;
    for (const std::string& id : Achievements) achievements.push_back({id, "%" + id + "%", "%" + id + "_line%"});
    std::vector<ServicesScreens::LeaderboardInfo> boards;
    for (const std::string& id : Leaderboards) boards.push_back({id, "%" + id + "%"});
    services->SetConsole(std::move(achievements), std::move(boards));
}

void GameServicesScreens::Update() {
    ServicesScreens* services = Screens();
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
    // Inside the button's rounded ends: a long text shrinks before it spills over them.
    AddLabel(o, text, 0, 0, width - 16, height - 14, height < 50 ? 18 : 22, "26324a");
    return o;
}

void GameServicesScreens::Rebuild(ServicesScreens& services) {
    if (_root != nullptr) GetScene().Destroy(*_root);
    _root = nullptr;
    if (services.Shown() != Screen::Picker) _confirm = -1;
    if (services.Shown() != Screen::Leaderboards) _board = 0;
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

    if (services.Shown() == Screen::Link) {
        RebuildLink(root);
        return;
    }
    const std::vector<ServicesScreens::LeaderboardRow> boards =
        services.Shown() == Screen::Leaderboards ? services.LeaderboardRows() : std::vector<ServicesScreens::LeaderboardRow>{};
    const bool ranked = !boards.empty() && boards.front().Ranked;
    if (ranked) {
        // A board a page: its name and the player's best, the top, then the player's place.
        _board = std::min(_board, boards.size() - 1);
        size_t board = 0;
        float y = 400;
        int64_t lastRank = 0;
        for (size_t i = 1; i < lines.size(); ++i) {
            const auto row = fields(lines[i]);
            if (row[0] == "leaderboard" && i > 1) ++board;
            if (board != _board) continue;
            if (row[0] == "leaderboard") {
                AddLabel(root, row[1], 0, y, 500, 40, 26, "dce2ea");
                y -= 50;
            } else if (row[0] == "note") {
                AddLabel(root, row[1], 0, y, 480, 36, 20, "a8b4c4");
                y -= 44;
            } else if (row.size() >= 4) {
                // The player's place stands apart from the top wherever the ranks skip.
                const int64_t rank = std::strtoll(row[1].c_str(), nullptr, 10);
                if (lastRank > 0 && rank != lastRank + 1) y -= 24;
                lastRank = rank;
                const char* tint = row[0] == "me" ? "f0c850" : "dce2ea";
                AddLabel(root, row[1], -200, y, 80, 34, 20, tint);
                AddLabel(root, PlainName(row[2]), -20, y, 280, 34, 20, tint).GetComponent<Label>()->MaxLines = 1;
                AddLabel(root, row[3], 190, y, 140, 34, 20, tint).GetComponent<Label>()->MaxLines = 1;
                y -= 40;
            }
        }
        if (boards.size() > 1) {
            AddButton(root, "<", -180, -390, 80, 50, [this, count = boards.size()] {
                _board = (_board + count - 1) % count;
                _revision = -1;
            });
            AddLabel(root, std::to_string(_board + 1) + " / " + std::to_string(boards.size()), 0, -390, 160, 40, 20, "a8b4c4");
            AddButton(root, ">", 180, -390, 80, 50, [this, count = boards.size()] {
                _board = (_board + 1) % count;
                _revision = -1;
            });
        }
        AddButton(root, T("%CloseScreen%"), 0, -470, 220, 56, [] {
            if (ServicesScreens* s = Screens()) s->CloseScreen();
        });
        return;
    }

    float y = 390;
    const float step = services.Shown() == Screen::Achievements ? 110 : 84;
    for (size_t i = 1; i < lines.size(); ++i, y -= step) {
        const auto row = fields(lines[i]);
        if (row[0] == "slot") {
            const size_t index = std::stoul(row[1]);
            SceneObject& pick = AddButton(root, row[3], -55, y + 12, 390, 44, [index] {
                if (ServicesScreens* s = Screens()) s->PickSlot(index);
            });
            // The played time and the date, each told by name.
            AddLabel(pick, T("%PickerPlayed%") + " " + row[4] + "   " + T("%PickerSaved%") + " " + row[5], 0, -36, 390, 26, 18,
                     "c8d0dc");
            if (!services.PickerAllowsDelete()) continue;
            if (_confirm == static_cast<int>(index)) {
                AddButton(root, T("%DeleteYes%"), 200, y + 12, 100, 40, [this, index] {
                    _confirm = -1;
                    if (ServicesScreens* s = Screens()) s->DeleteSlot(index);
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
        if (ServicesScreens* s = Screens()) s->CloseScreen();
    });
}

// "Play on another computer": the player's name, a code to show or one to enter, and what the
// last of these did. Codes and names come from the clipboard: the window has no text entry.
void GameServicesScreens::RebuildLink(SceneObject& root) {
    const std::vector<std::string> lines = DescribeScreen(*Screens());
    std::string name, code, message;
    for (const std::string& line : lines) {
        const size_t tab = line.find('\t');
        const std::string kind = line.substr(0, tab);
        const std::string value = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (kind == "name") name = value;
        else if (kind == "code") code = value;
        else if (kind == "message") message = value;
    }
    AddLabel(root, T("%YourName%"), 0, 380, 480, 30, 20, "a8b4c4");
    AddLabel(root, PlainName(name), 0, 340, 480, 40, 26, "dce2ea").GetComponent<Label>()->MaxLines = 1;
    AddButton(root, T("%NameFromClipboard%"), 0, 270, 480, 56, [] {
        RemoteGameServices* remote = Remote();
        if (remote == nullptr) return;
        remote->SetName(CurrentClipboard().GetText().value_or(""), [](const std::string&) {});
    });
    AddButton(root, T("%ShowLinkCode%"), 0, 150, 480, 56, [] {
        RemoteGameServices* remote = Remote();
        if (remote == nullptr) return;
        remote->RequestLinkCode([](const std::string& failure) {
            RemoteGameServices* r = Remote();
            if (failure.empty() && r != nullptr) CurrentClipboard().SetText(r->LinkCode());
        });
    });
    if (!code.empty()) {
        AddLabel(root, code, 0, 80, 480, 56, 40, "f0c850");
        AddLabel(root, T("%LinkCodeHint%"), 0, 30, 480, 40, 18, "a8b4c4");
    }
    AddButton(root, T("%EnterLinkCode%"), 0, -60, 480, 56, [] {
        RemoteGameServices* remote = Remote();
        if (remote == nullptr) return;
        remote->Join(CurrentClipboard().GetText().value_or(""), [](const std::string&) {});
    });
    if (!message.empty()) AddLabel(root, message, 0, -160, 480, 80, 20, "dce2ea");
    AddButton(root, T("%CloseScreen%"), 0, -470, 220, 56, [] {
        if (ServicesScreens* s = Screens()) s->CloseScreen();
    });
}

}  // namespace velmora
