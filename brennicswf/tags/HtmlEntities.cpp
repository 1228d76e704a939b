// Character references of HTML text fields: numeric (decimal and hexadecimal) and the named
// references of HTML 4.01 plus "apos". Undecodable references stay as they are, so the output
// is never longer than the input.
#include "brennicswf/tags/HtmlEntities.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace brennic::swf {

namespace {

// Turns character references in a text buffer into UTF-8 bytes in one left-to-right pass. The
// pointer form of decode_html_entities copies plain runs as they are and, at an ampersand, looks
// ahead for the next semicolon. What lies between goes through strtoll and put_utf8 if it starts
// with '#', otherwise through find_entity, a binary search of the constant table that depends on
// the order of its rows. The string overload allocates a buffer and wraps the pointer form.
// Nothing is kept between calls, and errno, which the number parsing uses, is put back before
// returning.
struct NamedEntity {
    const char* name; // with its ';'
    // One to three bytes with no NUL among them, since the decoder takes the length with strlen. A
    // value must not be longer than the '&' and name it replaces, or decoding in place would
    // overwrite unread text: "&ge;" is four bytes and gives three.
    const char* utf8;
};

// Sorted by byte value, so "sup1;" comes before "sup;".
constexpr NamedEntity kEntities[] = {
    {"AElig;", "\xC3\x86"},
    {"Aacute;", "\xC3\x81"},
    {"Acirc;", "\xC3\x82"},
    {"Agrave;", "\xC3\x80"},
    {"Alpha;", "\xCE\x91"},
    {"Aring;", "\xC3\x85"},
    {"Atilde;", "\xC3\x83"},
    {"Auml;", "\xC3\x84"},
    {"Beta;", "\xCE\x92"},
    {"Ccedil;", "\xC3\x87"},
    {"Chi;", "\xCE\xA7"},
    {"Dagger;", "\xE2\x80\xA1"},
    {"Delta;", "\xCE\x94"},
    {"ETH;", "\xC3\x90"},
    {"Eacute;", "\xC3\x89"},
    {"Ecirc;", "\xC3\x8A"},
    {"Egrave;", "\xC3\x88"},
    {"Epsilon;", "\xCE\x95"},
    {"Eta;", "\xCE\x97"},
    {"Euml;", "\xC3\x8B"},
    {"Gamma;", "\xCE\x93"},
    {"Iacute;", "\xC3\x8D"},
    {"Icirc;", "\xC3\x8E"},
    {"Igrave;", "\xC3\x8C"},
    {"Iota;", "\xCE\x99"},
    {"Iuml;", "\xC3\x8F"},
    {"Kappa;", "\xCE\x9A"},
    {"Lambda;", "\xCE\x9B"},
    {"Mu;", "\xCE\x9C"},
    {"Ntilde;", "\xC3\x91"},
    {"Nu;", "\xCE\x9D"},
    {"OElig;", "\xC5\x92"},
    {"Oacute;", "\xC3\x93"},
    {"Ocirc;", "\xC3\x94"},
    {"Ograve;", "\xC3\x92"},
    {"Omega;", "\xCE\xA9"},
    {"Omicron;", "\xCE\x9F"},
    {"Oslash;", "\xC3\x98"},
    {"Otilde;", "\xC3\x95"},
    {"Ouml;", "\xC3\x96"},
    {"Phi;", "\xCE\xA6"},
    {"Pi;", "\xCE\xA0"},
    {"Prime;", "\xE2\x80\xB3"},
    {"Psi;", "\xCE\xA8"},
    {"Rho;", "\xCE\xA1"},
    {"Scaron;", "\xC5\xA0"},
    {"Sigma;", "\xCE\xA3"},
    {"THORN;", "\xC3\x9E"},
    {"Tau;", "\xCE\xA4"},
    {"Theta;", "\xCE\x98"},
    {"Uacute;", "\xC3\x9A"},
    {"Ucirc;", "\xC3\x9B"},
    {"Ugrave;", "\xC3\x99"},
    {"Upsilon;", "\xCE\xA5"},
    {"Uuml;", "\xC3\x9C"},
    {"Xi;", "\xCE\x9E"},
    {"Yacute;", "\xC3\x9D"},
    {"Yuml;", "\xC5\xB8"},
    {"Zeta;", "\xCE\x96"},
    {"aacute;", "\xC3\xA1"},
    {"acirc;", "\xC3\xA2"},
    {"acute;", "\xC2\xB4"},
    {"aelig;", "\xC3\xA6"},
    {"agrave;", "\xC3\xA0"},
    {"alefsym;", "\xE2\x84\xB5"},
    {"alpha;", "\xCE\xB1"},
    {"amp;", "\x26"},
    {"and;", "\xE2\x88\xA7"},
    {"ang;", "\xE2\x88\xA0"},
    {"apos;", "\x27"},
    {"aring;", "\xC3\xA5"},
    {"asymp;", "\xE2\x89\x88"},
    {"atilde;", "\xC3\xA3"},
    {"auml;", "\xC3\xA4"},
    {"bdquo;", "\xE2\x80\x9E"},
    {"beta;", "\xCE\xB2"},
    {"brvbar;", "\xC2\xA6"},
    {"bull;", "\xE2\x80\xA2"},
    {"cap;", "\xE2\x88\xA9"},
    {"ccedil;", "\xC3\xA7"},
    {"cedil;", "\xC2\xB8"},
    {"cent;", "\xC2\xA2"},
    {"chi;", "\xCF\x87"},
    {"circ;", "\xCB\x86"},
    {"clubs;", "\xE2\x99\xA3"},
    {"cong;", "\xE2\x89\x85"},
    {"copy;", "\xC2\xA9"},
    {"crarr;", "\xE2\x86\xB5"},
    {"cup;", "\xE2\x88\xAA"},
    {"curren;", "\xC2\xA4"},
    {"dArr;", "\xE2\x87\x93"},
    {"dagger;", "\xE2\x80\xA0"},
    {"darr;", "\xE2\x86\x93"},
    {"deg;", "\xC2\xB0"},
    {"delta;", "\xCE\xB4"},
    {"diams;", "\xE2\x99\xA6"},
    {"divide;", "\xC3\xB7"},
    {"eacute;", "\xC3\xA9"},
    {"ecirc;", "\xC3\xAA"},
    {"egrave;", "\xC3\xA8"},
    {"empty;", "\xE2\x88\x85"},
    {"emsp;", "\xE2\x80\x83"},
    {"ensp;", "\xE2\x80\x82"},
    {"epsilon;", "\xCE\xB5"},
    {"equiv;", "\xE2\x89\xA1"},
    {"eta;", "\xCE\xB7"},
    {"eth;", "\xC3\xB0"},
    {"euml;", "\xC3\xAB"},
    {"euro;", "\xE2\x82\xAC"},
    {"exist;", "\xE2\x88\x83"},
    {"fnof;", "\xC6\x92"},
    {"forall;", "\xE2\x88\x80"},
    {"frac12;", "\xC2\xBD"},
    {"frac14;", "\xC2\xBC"},
    {"frac34;", "\xC2\xBE"},
    {"frasl;", "\xE2\x81\x84"},
    {"gamma;", "\xCE\xB3"},
    {"ge;", "\xE2\x89\xA5"},
    {"gt;", "\x3E"},
    {"hArr;", "\xE2\x87\x94"},
    {"harr;", "\xE2\x86\x94"},
    {"hearts;", "\xE2\x99\xA5"},
    {"hellip;", "\xE2\x80\xA6"},
    {"iacute;", "\xC3\xAD"},
    {"icirc;", "\xC3\xAE"},
    {"iexcl;", "\xC2\xA1"},
    {"igrave;", "\xC3\xAC"},
    {"image;", "\xE2\x84\x91"},
    {"infin;", "\xE2\x88\x9E"},
    {"int;", "\xE2\x88\xAB"},
    {"iota;", "\xCE\xB9"},
    {"iquest;", "\xC2\xBF"},
    {"isin;", "\xE2\x88\x88"},
    {"iuml;", "\xC3\xAF"},
    {"kappa;", "\xCE\xBA"},
    {"lArr;", "\xE2\x87\x90"},
    {"lambda;", "\xCE\xBB"},
    {"lang;", "\xE2\x8C\xA9"},
    {"laquo;", "\xC2\xAB"},
    {"larr;", "\xE2\x86\x90"},
    {"lceil;", "\xE2\x8C\x88"},
    {"ldquo;", "\xE2\x80\x9C"},
    {"le;", "\xE2\x89\xA4"},
    {"lfloor;", "\xE2\x8C\x8A"},
    {"lowast;", "\xE2\x88\x97"},
    {"loz;", "\xE2\x97\x8A"},
    {"lrm;", "\xE2\x80\x8E"},
    {"lsaquo;", "\xE2\x80\xB9"},
    {"lsquo;", "\xE2\x80\x98"},
    {"lt;", "\x3C"},
    {"macr;", "\xC2\xAF"},
    {"mdash;", "\xE2\x80\x94"},
    {"micro;", "\xC2\xB5"},
    {"middot;", "\xC2\xB7"},
    {"minus;", "\xE2\x88\x92"},
    {"mu;", "\xCE\xBC"},
    {"nabla;", "\xE2\x88\x87"},
    {"nbsp;", "\x20"},
    {"ndash;", "\xE2\x80\x93"},
    {"ne;", "\xE2\x89\xA0"},
    {"ni;", "\xE2\x88\x8B"},
    {"not;", "\xC2\xAC"},
    {"notin;", "\xE2\x88\x89"},
    {"nsub;", "\xE2\x8A\x84"},
    {"ntilde;", "\xC3\xB1"},
    {"nu;", "\xCE\xBD"},
    {"oacute;", "\xC3\xB3"},
    {"ocirc;", "\xC3\xB4"},
    {"oelig;", "\xC5\x93"},
    {"ograve;", "\xC3\xB2"},
    {"oline;", "\xE2\x80\xBE"},
    {"omega;", "\xCF\x89"},
    {"omicron;", "\xCE\xBF"},
    {"oplus;", "\xE2\x8A\x95"},
    {"or;", "\xE2\x88\xA8"},
    {"ordf;", "\xC2\xAA"},
    {"ordm;", "\xC2\xBA"},
    {"oslash;", "\xC3\xB8"},
    {"otilde;", "\xC3\xB5"},
    {"otimes;", "\xE2\x8A\x97"},
    {"ouml;", "\xC3\xB6"},
    {"para;", "\xC2\xB6"},
    {"part;", "\xE2\x88\x82"},
    {"permil;", "\xE2\x80\xB0"},
    {"perp;", "\xE2\x8A\xA5"},
    {"phi;", "\xCF\x86"},
    {"pi;", "\xCF\x80"},
    {"piv;", "\xCF\x96"},
    {"plusmn;", "\xC2\xB1"},
    {"pound;", "\xC2\xA3"},
    {"prime;", "\xE2\x80\xB2"},
    {"prod;", "\xE2\x88\x8F"},
    {"prop;", "\xE2\x88\x9D"},
    {"psi;", "\xCF\x88"},
    {"quot;", "\x22"},
    {"rArr;", "\xE2\x87\x92"},
    {"radic;", "\xE2\x88\x9A"},
    {"rang;", "\xE2\x8C\xAA"},
    {"raquo;", "\xC2\xBB"},
    {"rarr;", "\xE2\x86\x92"},
    {"rceil;", "\xE2\x8C\x89"},
    {"rdquo;", "\xE2\x80\x9D"},
    {"real;", "\xE2\x84\x9C"},
    {"reg;", "\xC2\xAE"},
    {"rfloor;", "\xE2\x8C\x8B"},
    {"rho;", "\xCF\x81"},
    {"rlm;", "\xE2\x80\x8F"},
    {"rsaquo;", "\xE2\x80\xBA"},
    {"rsquo;", "\xE2\x80\x99"},
    {"sbquo;", "\xE2\x80\x9A"},
    {"scaron;", "\xC5\xA1"},
    {"sdot;", "\xE2\x8B\x85"},
    {"sect;", "\xC2\xA7"},
    {"shy;", "\xC2\xAD"},
    {"sigma;", "\xCF\x83"},
    {"sigmaf;", "\xCF\x82"},
    {"sim;", "\xE2\x88\xBC"},
    {"spades;", "\xE2\x99\xA0"},
    {"sub;", "\xE2\x8A\x82"},
    {"sube;", "\xE2\x8A\x86"},
    {"sum;", "\xE2\x88\x91"},
    {"sup1;", "\xC2\xB9"},
    {"sup2;", "\xC2\xB2"},
    {"sup3;", "\xC2\xB3"},
    {"sup;", "\xE2\x8A\x83"},
    {"supe;", "\xE2\x8A\x87"},
    {"szlig;", "\xC3\x9F"},
    {"tau;", "\xCF\x84"},
    {"there4;", "\xE2\x88\xB4"},
    {"theta;", "\xCE\xB8"},
    {"thetasym;", "\xCF\x91"},
    {"thinsp;", "\xE2\x80\x89"},
    {"thorn;", "\xC3\xBE"},
    {"tilde;", "\xCB\x9C"},
    {"times;", "\xC3\x97"},
    {"trade;", "\xE2\x84\xA2"},
    {"uArr;", "\xE2\x87\x91"},
    {"uacute;", "\xC3\xBA"},
    {"uarr;", "\xE2\x86\x91"},
    {"ucirc;", "\xC3\xBB"},
    {"ugrave;", "\xC3\xB9"},
    {"uml;", "\xC2\xA8"},
    {"upsih;", "\xCF\x92"},
    {"upsilon;", "\xCF\x85"},
    {"uuml;", "\xC3\xBC"},
    {"weierp;", "\xE2\x84\x98"},
    {"xi;", "\xCE\xBE"},
    {"yacute;", "\xC3\xBD"},
    {"yen;", "\xC2\xA5"},
    {"yuml;", "\xC3\xBF"},
    {"zeta;", "\xCE\xB6"},
    {"zwj;", "\xE2\x80\x8D"},
    {"zwnj;", "\xE2\x80\x8C"},
};

// Looks a name up by exact, case-sensitive match; the semicolon must be part of it, as it is in
// the table. "Eta;" and "eta;" are different rows, and "ETA;" is none. Returns a pointer into the
// static table, or null.
const NamedEntity* find_entity(std::string_view name) {
    const auto* begin = std::begin(kEntities);
    const auto* end = std::end(kEntities);
    const auto* it = std::lower_bound(begin, end, name,
                                      [](const NamedEntity& e, std::string_view n) { return std::string_view(e.name) < n; });
    // lower_bound gives the first row not less than the name, which need not be equal to it:
    // "foo;" lands on "forall;", and a name past "zwnj;" lands on the end. Both cases have to be
    // ruled out here.
    return it != end && std::string_view(it->name) == name ? it : nullptr;
}

// Writes one code point as UTF-8 and returns its length, without a terminator. The buffer needs
// room for four bytes, and the value must already be limited to 0x10FFFF, as nothing is checked
// here.
size_t put_utf8(char* out, uint32_t v) {
    auto* o = reinterpret_cast<unsigned char*>(out);
    if (v < 0x80) {
        o[0] = static_cast<unsigned char>(v);
        return 1;
    }
    // Two bytes hold 5 + 6 bits: 0xE9 has top bits 3 and low bits 0x29, which gives C3 A9, the
    // same bytes as the table's "eacute;".
    if (v < 0x800) {
        o[0] = static_cast<unsigned char>(0xC0 | v >> 6);
        o[1] = static_cast<unsigned char>(0x80 | (v & 0x3F));
        return 2;
    }
    // Three bytes hold 4 + 6 + 6 bits: 0x20AC splits into 2, 2 and 0x2C and becomes E2 82 AC.
    if (v < 0x10000) {
        o[0] = static_cast<unsigned char>(0xE0 | v >> 12);
        o[1] = static_cast<unsigned char>(0x80 | ((v >> 6) & 0x3F));
        o[2] = static_cast<unsigned char>(0x80 | (v & 0x3F));
        return 3;
    }
    // Four bytes hold 3 + 6 + 6 + 6 bits: 0x1F600 becomes F0 9F 98 80.
    o[0] = static_cast<unsigned char>(0xF0 | v >> 18);
    o[1] = static_cast<unsigned char>(0x80 | ((v >> 12) & 0x3F));
    o[2] = static_cast<unsigned char>(0x80 | ((v >> 6) & 0x3F));
    o[3] = static_cast<unsigned char>(0x80 | (v & 0x3F));
    return 4;
}

} // namespace

size_t html_entity_count() { return std::size(kEntities); }

// Each round of the loop copies the text before the next '&', then either writes the decoded bytes
// and continues after the ';', or copies the '&' alone and continues right behind it. Decoded
// output is not scanned again, so "&amp;lt;" gives "&lt;" and not "<".
size_t decode_html_entities(char* dest, const char* source) {
    const char* src = source != nullptr ? source : dest;
    // Measured once, before anything is written: in place, the writes below change the very buffer
    // being read, and the loop still needs the original end.
    const size_t len = std::strlen(src);
    // Decoding in place is safe because the write position never passes the read position.
    size_t in = 0, out = 0;
    // strtoll reports overflow only through errno, so it is cleared before each parse; the
    // caller's value is restored at the end.
    const int saved_errno = errno;
    while (in < len) {
        const char* amp = static_cast<const char*>(std::memchr(src + in, '&', len - in));
        if (amp == nullptr) {
            // No '&' is left, so the rest goes over in one piece. It has to be memmove here and
            // below, because in place the two ranges can overlap once a reference has shortened
            // the text.
            std::memmove(dest + out, src + in, len - in);
            out += len - in;
            break;
        }
        const size_t at = static_cast<size_t>(amp - src);
        std::memmove(dest + out, src + in, at - in);
        out += at - in;
        // The search for ';' has no length limit and does not stop at another '&'. In "&foo &lt;"
        // the first '&' pairs with the last ';', the name "foo &lt;" is not found, and only the
        // '&' is copied; the next round then decodes "&lt;".
        const char* semi = static_cast<const char*>(std::memchr(src + at + 1, ';', len - at - 1));
        bool decoded = false;
        if (semi != nullptr) {
            const size_t semi_at = static_cast<size_t>(semi - src);
            // A semicolon was found behind the '&', so this index is within the text. If it holds
            // '#', the semicolon is later still and the next index is within the text too.
            if (src[at + 1] == '#') {
                const bool hex = src[at + 2] == 'x' || src[at + 2] == 'X';
                const char* digits = src + at + (hex ? 3 : 2);
                if (digits <= semi) {
                    char* stop = nullptr;
                    errno = 0;
                    const long long value = std::strtoll(digits, &stop, hex ? 16 : 10);
                    // A number too large for long long sets ERANGE; the other two tests keep the
                    // narrowing to 32 bits below from turning a large number into a small one.
                    // Without them 4294967361 (2^32 + 65) would come out as 'A'.
                    const bool range_error = errno == ERANGE || value < INT32_MIN || value > INT32_MAX;
                    // strtoll accepts a minus sign. Through the unsigned cast a negative number
                    // becomes at least 0x80000000, so the single upper limit below refuses it as
                    // well: -1 turns into 0xFFFFFFFF.
                    const auto as_unsigned = static_cast<uint32_t>(static_cast<int32_t>(value));
                    // Parsing must have stopped exactly at the semicolon, so "&#65;" gives 'A'
                    // while "&#65z;" stays as text.
                    if (!range_error && stop == semi && as_unsigned <= 0x10FFFF) {
                        // Encoded into a local buffer first, as put_utf8 adds no terminator and
                        // only the n bytes it reports may reach dest.
                        char buf[4];
                        const size_t n = put_utf8(buf, as_unsigned);
                        std::memcpy(dest + out, buf, n);
                        out += n;
                        in = semi_at + 1;
                        decoded = true;
                    }
                }
            } else if (const NamedEntity* e = find_entity(std::string_view(src + at + 1, semi_at - at))) {
                // The view passed to find_entity starts behind the '&' and is semi_at - at long,
                // which takes in the ';' that the table's names end with.
                const size_t n = std::strlen(e->utf8);
                std::memcpy(dest + out, e->utf8, n);
                out += n;
                in = semi_at + 1;
                decoded = true;
            }
        }
        if (!decoded) {
            // Only the '&' is consumed, so the characters after it are searched again and a
            // reference starting among them is still found.
            dest[out++] = '&';
            in = at + 1;
        }
    }
    errno = saved_errno;
    // Written last; dest needs strlen(source) + 1 bytes for the case in which nothing gets
    // shorter.
    dest[out] = '\0';
    return out;
}

// Returns a decoded copy and leaves the argument as it is.
std::string decode_html_entities(const std::string& text) {
    // One byte more than the text, for the terminator that the pointer form writes.
    std::string out(text.size() + 1, '\0');
    // The text may hold NUL bytes; the C form stops at the first, as the display text does.
    decode_html_entities(out.data(), text.c_str());
    // Cuts at the first NUL of the output and not at the returned length, so a decoded NUL ends
    // the string too: "a&#0;b" gives "a", although the pointer form counts three bytes.
    out.resize(std::strlen(out.c_str()));
    return out;
}

} // namespace brennic::swf
