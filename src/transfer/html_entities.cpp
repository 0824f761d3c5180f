/*
 * Decodes HTML character references by running one whole-text replacement for each table row.
 * Every row works on what the rows before it left behind, so the order of the rows is part of the
 * result. The table that ignores letter case runs first and the exact one second, which lets the
 * second finish references that the first uncovered.
 */
#include "transfer/html_entities.h"

#include "framework/text/text.h"

namespace transfer {

namespace {

struct Entity {
    const char16_t* text;
    const char16_t* replacement;
};

// clang-format off
// Replaced with letter case ignored, in this order. "&lt;" and "&gt;" become
// parentheses, so a decoded title cannot open a tag.
constexpr Entity kAnyCase[] = {
    { u"&apos;", u"'" }, { u"&quot;", u"\"" }, { u"&lt;", u"(" }, { u"&gt;", u")" },
    { u"&amp;", u"&" }, { u"&26;", u"&" }, { u"&#39;", u"'" }, { u"&#60;", u"<" },
    { u"&#62;", u">" }, { u"&#8220;", u"\"" }, { u"&#8221;", u"\"" }, { u"&#8216;", u"'" },
    { u"&#8217;", u"'" },
};

// Replaced letter for letter, in this order; "&quot;" and "&amp;" come
// again to catch what "&amp;" and "&26;" produced above.
constexpr Entity kExact[] = {
    { u"&copy;", u"\u00A9" }, { u"&reg;", u"\u00AE" }, { u"&cent;", u"\u00A2" }, { u"&yen;", u"\u00A5" },
    { u"&pound;", u"\u00A3" }, { u"&euro;", u"\u20AC" }, { u"&trade;", u"\u2122" },
    { u"&quot;", u"\"" }, { u"&amp;", u"&" },
    { u"&deg;", u"\u00B0" }, { u"&nbsp;", u"\u00A0" },
    { u"&Agrave;", u"\u00C0" }, { u"&Aacute;", u"\u00C1" }, { u"&Acirc;", u"\u00C2" },
    { u"&Atilde;", u"\u00C3" }, { u"&Auml;", u"\u00C4" }, { u"&Aring;", u"\u00C5" },
    { u"&agrave;", u"\u00E0" }, { u"&aacute;", u"\u00E1" }, { u"&acirc;", u"\u00E2" },
    { u"&atilde;", u"\u00E3" }, { u"&auml;", u"\u00E4" }, { u"&aring;", u"\u00E5" },
    { u"&Ccedil;", u"\u00C7" }, { u"&ccedil;", u"\u00E7" },
    { u"&Egrave;", u"\u00C8" }, { u"&Eacute;", u"\u00C9" }, { u"&Ecirc;", u"\u00CA" }, { u"&Euml;", u"\u00CB" },
    { u"&egrave;", u"\u00E8" }, { u"&eacute;", u"\u00E9" }, { u"&ecirc;", u"\u00EA" }, { u"&euml;", u"\u00EB" },
    { u"&Igrave;", u"\u00CC" }, { u"&Iacute;", u"\u00CD" }, { u"&Icirc;", u"\u00CE" }, { u"&Iuml;", u"\u00CF" },
    { u"&igrave;", u"\u00EC" }, { u"&iacute;", u"\u00ED" }, { u"&icirc;", u"\u00EE" }, { u"&iuml;", u"\u00EF" },
    { u"&Ntilde;", u"\u00D1" }, { u"&ntilde;", u"\u00F1" },
    { u"&Ograve;", u"\u00D2" }, { u"&Oacute;", u"\u00D3" }, { u"&Ocirc;", u"\u00D4" },
    { u"&Otilde;", u"\u00D5" }, { u"&Ouml;", u"\u00D6" },
    { u"&ograve;", u"\u00F2" }, { u"&oacute;", u"\u00F3" }, { u"&ocirc;", u"\u00F4" },
    { u"&otilde;", u"\u00F5" }, { u"&ouml;", u"\u00F6" },
    { u"&Ugrave;", u"\u00D9" }, { u"&Uacute;", u"\u00DA" }, { u"&Ucirc;", u"\u00DB" }, { u"&Uuml;", u"\u00DC" },
    { u"&ugrave;", u"\u00F9" }, { u"&uacute;", u"\u00FA" }, { u"&ucirc;", u"\u00FB" }, { u"&uuml;", u"\u00FC" },
    { u"&Yuml;", u"\u0178" }, { u"&yuml;", u"\u00FF" }, { u"&szlig;", u"\u00DF" },
};
// clang-format on

static_assert(std::size(kAnyCase) + std::size(kExact) == 77);

} // namespace

QString decodeHTMLEntities(const QString& text)
{
    // Every row's search text begins with an ampersand, so a text without one cannot change and
    // skips all 77 passes.
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString t = text;
    for (const Entity& e : kAnyCase)
        t = fw::text::replaceAll(t, e.text, e.replacement);
    // Case must count here: "&Agrave;" and "&agrave;" stand for different letters, and a search
    // that ignored case would turn both into the capital, whose row comes first.
    for (const Entity& e : kExact)
        t = fw::text::replaceAllExact(t, e.text, e.replacement);
    return t;
}

} // namespace transfer
