#pragma once

// Loosely edited CSV files and what an import must make of them, shared by
// the text import tests (a fixed seed, a few hundred files) and the
// fuzz_loose_csv target (the fuzzer's bytes choose). Services are made up
// (names, user names, passwords, web addresses, notes with separators,
// quotes, line breaks and letters outside ASCII), written as a spreadsheet
// or a password manager writes CSV, and then damaged by one hand edit: a
// closing quote dropped, a quote added, a blank after a closing quote, a
// field left out, one byte that is not UTF-8. Every service must then be
// imported whole, or one of its lines must be named by the report; no
// service may hold another's password unless that other's lines are named,
// and none may show it in its name, user name or web address at all.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace loosecsv {

// Random choices from a seeded generator.
struct SeededChoices {
    std::mt19937 rng;
    uint32_t below(uint32_t n) { return n == 0 ? 0 : uint32_t(rng() % n); }
};

// Choices taken from a fuzzer's bytes, zeros once they run out.
struct ByteChoices {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint32_t below(uint32_t n)
    {
        uint32_t v = 0;
        for (int i = 0; i < 2; ++i)
            v = v << 8 | (at < size ? data[at++] : 0);
        return n == 0 ? 0 : v % n;
    }
};

enum class Damage { None, DropClosingQuote, AddQuote, BlankAfterQuote, MissingField, StrayByte };
inline constexpr int kDamages = 6;

inline const char* damageName(Damage d)
{
    const char* names[] = { "none",           "closing quote dropped",
                            "quote added",    "blank after a closing quote",
                            "field left out", "stray byte" };
    return names[int(d)];
}

// One service as it was written.
struct Service {
    QString name, user, password, url, notes;
};

// A service as an import stored it.
struct Stored {
    QString name, user, password, url, notes;
    bool operator==(const Stored&) const = default;
};

struct LooseFile {
    QByteArray bytes;
    QChar separator;
    // A title row heads the file (the titled import), else the custom import
    // reads it with the fields name, user name, password, web address, notes.
    bool titled = false;
    Damage damage = Damage::None;
    std::vector<Service> services;
    // The lines each service's record spans in the file as damaged, first
    // to last, counted from 1.
    std::vector<std::pair<long, long>> lines;
};

namespace detail {

struct Field {
    qsizetype start, end;
    bool quoted;
};
struct Written {
    qsizetype start, end;
    std::vector<Field> fields;
};

template <class Choices>
QString pieces(Choices& c, bool notes)
{
    static const char16_t* const kPieces[] = { u"a",      u"b",          u"Z", u"7", u"\u00e9", u"\u00fc", u"\u20ac",
                                               u"\u6f22", u"\U0001F511", u" ", u",", u";",      u"\"",     u"'",
                                               u"|",      u"-",          u"@", u".", u"\u00a0" };
    static const char16_t* const kNotes[] = { u"\n", u"\r\n", u",\"", u"\",", u"\"\"" };
    QString out;
    const uint32_t n = c.below(9);
    for (uint32_t i = 0; i < n; ++i) {
        const bool line = notes && c.below(4) == 0;
        out += QString::fromUtf16(line ? kNotes[c.below(5)] : kPieces[c.below(19)]);
    }
    return out;
}

inline long lineOf(const QByteArray& bytes, qsizetype at)
{
    long line = 1;
    for (qsizetype i = 0; i < at && i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    return line;
}

} // namespace detail

template <class Choices>
LooseFile makeLooseFile(Choices& c)
{
    using detail::Field;
    using detail::Written;
    LooseFile f;
    f.separator = c.below(2) == 0 ? QChar(u',') : QChar(u';');
    f.titled = c.below(3) == 0;
    const bool quoteAll = c.below(4) == 0;
    const char* const ends[] = { "\r\n", "\n", "\r" };
    const QByteArray lineEnd = ends[c.below(3)];
    const QByteArray sep(1, char(f.separator.unicode()));
    const uint32_t count = 1 + c.below(7);
    for (uint32_t i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        Service s;
        s.name = "S" + n + " " + detail::pieces(c, false);
        s.user = "u" + detail::pieces(c, false);
        // "K<n>k" is in this password alone: the pieces hold no K.
        s.password = "K" + n + "k" + detail::pieces(c, false);
        s.url = c.below(3) == 0 ? QString() : "https://h" + n + ".example/" + detail::pieces(c, false);
        s.notes = c.below(3) == 0 ? QString() : detail::pieces(c, true);
        f.services.push_back(s);
    }
    if (f.titled)
        f.bytes = "Name" + sep + "Username" + sep + "Password" + sep + "WebAddress" + sep + "AddToNotes" + lineEnd;
    std::vector<Written> records;
    for (const Service& s : f.services) {
        Written w;
        w.start = f.bytes.size();
        for (const QString* v : { &s.name, &s.user, &s.password, &s.url, &s.notes }) {
            if (v != &s.name)
                f.bytes += sep;
            const bool quoted =
                quoteAll || v->contains(f.separator) || v->contains(u'"') || v->contains(u'\r') || v->contains(u'\n');
            const qsizetype start = f.bytes.size();
            f.bytes += quoted ? ("\"" + QString(*v).replace("\"", "\"\"") + "\"").toUtf8() : v->toUtf8();
            w.fields.push_back({ start, f.bytes.size(), quoted });
        }
        w.end = f.bytes.size();
        f.bytes += lineEnd;
        records.push_back(w);
    }

    // One hand edit inside one record: an insert at `at`, or a removal of
    // [at, at + removed).
    f.damage = Damage(c.below(kDamages));
    Written& r = records[c.below(uint32_t(records.size()))];
    std::vector<Field> quoted;
    for (const Field& field : r.fields)
        if (field.quoted)
            quoted.push_back(field);
    // A place between two characters of the record.
    const auto boundary = [&] {
        qsizetype at = r.start + c.below(uint32_t(r.end - r.start + 1));
        while (at < r.end && (uchar(f.bytes[at]) & 0xC0) == 0x80)
            ++at;
        return at;
    };
    qsizetype at = 0;
    qsizetype removed = 0;
    QByteArray inserted;
    switch (f.damage) {
    case Damage::None: break;
    case Damage::DropClosingQuote:
    case Damage::BlankAfterQuote:
        if (quoted.empty()) {
            f.damage = Damage::None;
            break;
        }
        at = quoted[c.below(uint32_t(quoted.size()))].end;
        if (f.damage == Damage::DropClosingQuote) {
            --at;
            removed = 1;
        } else {
            inserted = " ";
        }
        break;
    case Damage::AddQuote:
        at = boundary();
        inserted = "\"";
        break;
    case Damage::MissingField: {
        const size_t j = c.below(uint32_t(r.fields.size()));
        // The field and the separator after it, or before the last one.
        at = j + 1 < r.fields.size() ? r.fields[j].start : r.fields[j - 1].end;
        removed = (j + 1 < r.fields.size() ? r.fields[j + 1].start : r.fields[j].end) - at;
        break;
    }
    case Damage::StrayByte:
        at = r.start + c.below(uint32_t(r.end - r.start + 1));
        inserted = QByteArray(1, char(0x80 + c.below(128)));
        break;
    }
    if (removed > 0)
        f.bytes.remove(at, removed);
    else if (!inserted.isEmpty())
        f.bytes.insert(at, inserted);
    const qsizetype shift = inserted.size() - removed;
    const qsizetype editedStart = r.start;
    const qsizetype editedEnd = r.end;
    for (Written& w : records) {
        if (w.start > editedStart)
            w.start += shift;
        if (w.end >= editedEnd)
            w.end += shift;
        f.lines.emplace_back(detail::lineOf(f.bytes, w.start), detail::lineOf(f.bytes, std::max(w.start, w.end - 1)));
    }
    return f;
}

// What the import must store of `s`: the notes' line breaks as the held
// line break (TAB); a service without a web address has none.
inline Stored storedOf(const Service& s)
{
    QString notes = s.notes;
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\t"));
    notes.replace(u'\n', u'\t');
    notes.replace(u'\r', u'\t');
    return { s.name, s.user, s.password, s.url, notes };
}

// A service stored whose name, user name or web address, which show in the
// report, the log and the windows, holds another service's password: what
// went wrong, whatever the report names; else empty. A service is told by
// the "S<n> " its name begins with.
inline QString shownPassword(const LooseFile& f, const std::vector<Stored>& stored)
{
    for (const Stored& s : stored) {
        const qsizetype at = s.name.indexOf(u'S');
        if (at < 0 || at + 2 >= s.name.size() || !s.name[at + 1].isDigit() || s.name[at + 2] != u' ')
            continue;
        const long own = s.name[at + 1].digitValue();
        for (size_t i = 0; i < f.services.size(); ++i) {
            const QString token = "K" + QString::number(i) + "k";
            if (long(i) != own && (s.name.contains(token) || s.user.contains(token) || s.url.contains(token)))
                return QStringLiteral("the password of service %1 shows in service \"%2\"").arg(i).arg(s.name);
        }
    }
    return {};
}

// Empty when every service of `f` was stored whole in `stored`, or spans a
// line that `named` says the report names, and no service's shown fields
// hold another's password; else what went wrong. When the report names no
// line, `stored` holds the services and nothing else.
inline QString verdict(const LooseFile& f, const std::vector<Stored>& stored,
                       const std::function<bool(long first, long last)>& named, bool anyNamed)
{
    if (const QString shown = shownPassword(f, stored); !shown.isEmpty())
        return shown;
    if (!anyNamed && stored.size() != f.services.size())
        return QStringLiteral("%1 services stored of %2, and no line named").arg(stored.size()).arg(f.services.size());
    for (size_t i = 0; i < f.services.size(); ++i) {
        const auto [first, last] = f.lines[i];
        if (named(first, last))
            continue;
        const Stored want = storedOf(f.services[i]);
        const auto match = std::find(stored.begin(), stored.end(), want);
        if (match == stored.end())
            return QStringLiteral("the service of lines %1 to %2 changed, no line named").arg(first).arg(last);
        const QString token = "K" + QString::number(i) + "k";
        for (auto s = stored.begin(); s != stored.end(); ++s)
            for (const QString* v : { &s->name, &s->user, &s->password, &s->url, &s->notes })
                if (s != match && v->contains(token))
                    return QStringLiteral("the password of lines %1 to %2 is in service \"%3\" too, no line named")
                        .arg(first)
                        .arg(last)
                        .arg(s->name);
    }
    return {};
}

} // namespace loosecsv
