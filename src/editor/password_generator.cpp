#include "editor/password_generator.h"

#include "framework/text/numbers.h"
#include "framework/text/random.h"
#include "framework/text/text.h"

namespace editor {

namespace t = fw::text;

namespace {

constexpr char16_t kDigits[] = u"1234567890";
constexpr char16_t kAlphanumeric[] = u"1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char16_t kSpecial[] = u"1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&*()-+";
constexpr char16_t kSymbols[] = u"!@#$%^&*()-+";
constexpr char16_t kHexadecimal[] = u"1234567890ABCDEF";

struct CharacterSets {
    QStringView main;
    QStringView last;
};

CharacterSets setsFor(const QString& type)
{
    if (t::eq(type, u"Alphanumeric"))
        return { kAlphanumeric, kDigits };
    if (t::eq(type, u"Numeric"))
        return { kDigits, kDigits };
    if (t::eq(type, u"Special"))
        return { kSpecial, kSymbols };
    return { kHexadecimal, kHexadecimal };
}

} // namespace

QString generatePasswordText(const QString& type, int32_t length)
{
    QString result;
    if (length < 1)
        return result;
    const CharacterSets sets = setsFor(type);
    fw::Random& random = fw::rng();
    result.reserve(length);
    for (int32_t i = 1; i <= length; ++i) {
        const QStringView set = i == length ? sets.last : sets.main;
        result.append(set[qsizetype(random.below(uint32_t(set.size())))]);
    }
    return result;
}

int32_t effectivePasswordSize(int32_t storedSize)
{
    return storedSize < 1 || storedSize > 1000 ? 12 : storedSize;
}

fw::MenuSpec generatorMenu()
{
    fw::MenuSpec menu;
    menu.add(QStringLiteral("Default"));
    const struct {
        const char16_t* caption;
        const char16_t* type;
        std::initializer_list<int> lengths;
    } rows[] = {
        // clang-format off
        {u"Alphanumeric", u"Alphanumeric", {8, 12, 16}},
        {u"Numeric", u"Numeric", {4, 8, 12, 16}},
        {u"Special Mix", u"Special", {8, 12, 16}},
        {u"Hexadecimal", u"Hexadecimal", {16, 32, 64, 128, 256, 512}},
    };
    // clang-format on
    for (const auto& row : rows) {
        fw::MenuSpec::Item& top = menu.add(QString::fromUtf16(row.caption));
        for (int length : row.lengths) {
            const QString n = QString::number(length);
            top.children.push_back(fw::MenuSpec::Item { n, QString::fromUtf16(row.type) + u'-' + n });
        }
    }
    return menu;
}

bool parseGeneratorTag(const QString& tag, QString& type, int32_t& length)
{
    type = t::nthField(tag, u"-", 1);
    length = fw::valInt32(t::nthField(tag, u"-", 2));
    return !type.isEmpty() && length >= 1;
}

} // namespace editor
