/*
 * Translates between the numeric Data keys and the names used for them in saved text. One constant
 * table is the source for everything: DataName and IsProject search it by number, ParseData looks
 * names up in a hash map built from it, and AllData exposes its keys. Keys without a name are
 * written as plain numbers, and ParseData reads those back, so such entries survive a save and a
 * load.
 */
#include "game/state/Data.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_map>

namespace velmora {

namespace {

// One row of the table. Name views a string literal, so it stays valid for the whole run and can
// be shared with the map in ByName.
struct Named {
    Data Key;
    std::string_view Name;
};

// Ascending by number; the names are the saved format, so they are spelled once, here.
constexpr std::array<Named, 98> Names{{
    {Data::Ремонт_дорог, "Ремонт_дорог"},
    {Data::Борьба_с_нелегалами, "Борьба_с_нелегалами"},
    {Data::Борьба_с_коррупцией, "Борьба_с_коррупцией"},
    {Data::Митинг_нашистов, "Митинг_нашистов"},
    {Data::Акцизы_на_бензин, "Акцизы_на_бензин"},
    {Data::Поддержка_гос_предприятий, "Поддержка_гос_предприятий"},
    {Data::Антимонопольная_политика, "Антимонопольная_политика"},
    {Data::Госзакупки, "Госзакупки"},
    {Data::Налоговая_реформа, "Налоговая_реформа"},
    {Data::Реформа_ЖКХ, "Реформа_ЖКХ"},
    {Data::Пенсионная_реформа, "Пенсионная_реформа"},
    {Data::Строительство_нефтепровода, "Строительство_нефтепровода"},
    {Data::Модернизация_российской_армии, "Модернизация_российской_армии"},
    {Data::Нанотехнологии, "Нанотехнологии"},
    {Data::Строительство_резиденций, "Строительство_резиденций"},
    {Data::Транспорт_премиум_класса, "Транспорт_премиум_класса"},
    {Data::Яхта_и_личный_самолет, "Яхта_и_личный_самолет"},
    {Data::Кредиты_СНГ, "Кредиты_СНГ"},
    {Data::Строительство_олимпийских_объектов, "Строительство_олимпийских_объектов"},
    {Data::Поднять_Россию_с_колен, "Поднять_Россию_с_колен"},
    {Data::Дотации_Чечне, "Дотации_Чечне"},
    {Data::Возрождение_Империи, "Возрождение_Империи"},
    {Data::Мировое_господство, "Мировое_господство"},
    {Data::Подготовка_к_ЧМ_по_футболу, "Подготовка_к_ЧМ_по_футболу"},
    {Data::Проведение_саммита_G8, "Проведение_саммита_G8"},
    {Data::Освоение_космоса, "Освоение_космоса"},
    {Data::Банк, "Банк"},
    {Data::Крым, "Крым"},
    {Data::Поставки_вооружений, "Поставки_вооружений"},
    {Data::Фильм, "Фильм"},
    {Data::Реформа_образования, "Реформа_образования"},
    {Data::Реформа_здравоохранения, "Реформа_здравоохранения"},
    {Data::Эффективность_рэкета, "Эффективность_рэкета"},
    {Data::Таймаут_рэкета, "Таймаут_рэкета"},
    {Data::Защита_авторских_прав, "Защита_авторских_прав"},
    {Data::Контроль_СМИ, "Контроль_СМИ"},
    {Data::Противодействие_НАТО, "Противодействие_НАТО"},
    {Data::Благотворительность, "Благотворительность"},
    {Data::Национальная_платежная_система, "Национальная_платежная_система"},
    {Data::Лесное_хозяйство, "Лесное_хозяйство"},
    {Data::Игорный_бизнес, "Игорный_бизнес"},
    {Data::Запрет_пропаганды_гомосексуализма, "Запрет_пропаганды_гомосексуализма"},
    {Data::Санкции_против_США, "Санкции_против_США"},
    {Data::ЕАЭС, "ЕАЭС"},
    {Data::Китай, "Китай"},
    {Data::ЛатинскаяАмерика, "ЛатинскаяАмерика"},
    {Data::Донбасс, "Донбасс"},
    {Data::Эмбарго, "Эмбарго"},
    {Data::Арктика, "Арктика"},
    {Data::МироваяАрена, "МироваяАрена"},
    {Data::Водка, "Водка"},
    {Data::Поддержка_рубля, "Поддержка_рубля"},
    {Data::Залатать_дыру_в_бюджете, "Залатать_дыру_в_бюджете"},
    {Data::Антикризисные_меры, "Антикризисные_меры"},
    {Data::Рефинансирование_банков, "Рефинансирование_банков"},
    {Data::Газовые_контракты_с_Турцией, "Газовые_контракты_с_Турцией"},
    {Data::Уничтожение_санкционных_продуктов, "Уничтожение_санкционных_продуктов"},
    {Data::Военные_учения, "Военные_учения"},
    {Data::Автопром, "Автопром"},
    {Data::Split100, "Split100"},
    {Data::Время, "Время"},
    {Data::Деньги, "Деньги"},
    {Data::Освоено, "Освоено"},
    {Data::Украдено, "Украдено"},
    {Data::Отжато, "Отжато"},
    {Data::Пожертвовано, "Пожертвовано"},
    {Data::Воровство, "Воровство"},
    {Data::Коррупция, "Коррупция"},
    {Data::Инфляция, "Инфляция"},
    {Data::Рэкет, "Рэкет"},
    {Data::Кликер, "Кликер"},
    {Data::Напечатано, "Напечатано"},
    {Data::Проверка, "Проверка"},
    {Data::Реклама, "Реклама"},
    {Data::Читер, "Читер"},
    {Data::Фондовый_рынок_ставка, "Фондовый_рынок_ставка"},
    {Data::Фондовый_рынок_уровень, "Фондовый_рынок_уровень"},
    {Data::Фондовый_рынок_время, "Фондовый_рынок_время"},
    {Data::Фондовый_рынок_получено, "Фондовый_рынок_получено"},
    {Data::Фондовый_рынок_вероятность, "Фондовый_рынок_вероятность"},
    {Data::Денежный_печатный_станок, "Денежный_печатный_станок"},
    {Data::VIP, "VIP"},
    {Data::Диплом_ФМЮА, "Диплом_ФМЮА"},
    {Data::Без_звука, "Без_звука"},
    {Data::Последнее_действие, "Последнее_действие"},
    {Data::Время_взятки, "Время_взятки"},
    {Data::Взятка, "Взятка"},
    {Data::Взятка_предложена, "Взятка_предложена"},
    {Data::Boost, "Boost"},
    {Data::Mask, "Mask"},
    {Data::Откачено, "Откачено"},
    {Data::ChristmasTree, "ChristmasTree"},
    {Data::CorruptionDefeated, "CorruptionDefeated"},
    {Data::RacketPerformed, "RacketPerformed"},
    {Data::VideoAdsTime, "VideoAdsTime"},
    {Data::StartTime, "StartTime"},
    {Data::GameLoadTime, "GameLoadTime"},
    {Data::DisableNotifications, "DisableNotifications"},
}};

// Copies the key column in table order, so AllData lists the keys in the same ascending order as
// Names.
constexpr std::array<Data, Names.size()> MakeKeys() {
    std::array<Data, Names.size()> keys{};
    for (size_t i = 0; i < Names.size(); ++i) keys[i] = Names[i].Key;
    return keys;
}
// Has static storage, which keeps the span handed out by AllData valid after the call.
constexpr std::array<Data, Names.size()> Keys = MakeKeys();

// Binary search by number, which works only while Names stays sorted by key; a row added out of
// order could make lookups miss. Returns a pointer into the constant table, or null when the
// number has no row.
const Named* FindByKey(Data data) {
    auto it = std::lower_bound(Names.begin(), Names.end(), data,
                               [](const Named& n, Data d) { return n.Key < d; });
    // lower_bound yields the first row not below `data`, which may be the end or a larger key, so
    // both cases are ruled out before the row is used.
    return it != Names.end() && it->Key == data ? &*it : nullptr;
}

// Builds the map on the first call and reuses it afterwards. Its keys are views into the literals
// of Names, so no text is copied. Should two rows share a name, emplace would keep the first.
const std::unordered_map<std::string_view, Data>& ByName() {
    static const std::unordered_map<std::string_view, Data> map = [] {
        std::unordered_map<std::string_view, Data> m;
        for (const auto& n : Names) m.emplace(n.Name, n.Key);
        return m;
    }();
    return map;
}

}  // namespace

std::span<const Data> AllData() { return Keys; }

// Falls back to the decimal number when the table has no row for the key, so serializing a profile
// does not fail on an unnamed key.
std::string DataName(Data data) {
    if (const Named* n = FindByKey(data)) return std::string(n->Name);
    return std::to_string(static_cast<int32_t>(data));
}

// Tries the exact, case-sensitive name first and only then a number. Returns nullopt when neither
// fits, which the profile reader counts as a skipped entry.
std::optional<Data> ParseData(std::string_view text) {
    auto named = ByName().find(text);
    if (named != ByName().end()) return named->second;
    // A number: an optional sign and digits only, the whole text, within 32 bits.
    std::string_view digits = text;
    // from_chars accepts a leading minus but no plus, so a plus is removed by hand.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    // Catches both an empty text and a lone "+".
    if (digits.empty()) return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses trailing characters, as in "12a", where parsing stops at the "a". The
    // error code covers text without digits and values outside 32 bits, such as 2147483648.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    // The two data pointers differ only if a plus was removed above, so "-5" passes while "+-5" is
    // refused.
    if (digits.front() == '-' && digits.data() != text.data()) return std::nullopt;  // "+-5"
    // The number is not checked against the table: an unnamed one is accepted too. A number that
    // does have a row gives the same key as its name.
    return static_cast<Data>(value);
}

// Projects are the named keys numbered below Split100, which is itself not one. The table lookup
// is needed because ParseData can produce low numbers that have no row.
bool IsProject(Data data) { return data < Data::Split100 && FindByKey(data) != nullptr; }

}  // namespace velmora
