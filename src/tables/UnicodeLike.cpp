/*
 * Provides a LIKE for SQLite and for plain Qt strings that ignores case across Unicode. Text and
 * pattern are both decoded from UTF-8 and folded into vectors of code points, with the pattern's
 * wildcards turned into two tokens. Match then compares the two vectors. In SQL the folded pattern
 * is cached as auxdata for the statement, so a pattern that is the same on every row is compiled
 * only once. LikeMatches runs the same steps without any cache.
 */
#include "UnicodeLike.h"

#include <QChar>
#include <sqlite3.h>
#include <string_view>
#include <vector>

namespace {

// Pattern tokens beyond the last code point.
constexpr char32_t AnyRun = 0x110000;
constexpr char32_t AnyOne = 0x110001;

struct AsciiFold {
    unsigned char map[128];
    // The table is built at compile time and maps 'A' to 'Z' onto 'a' to 'z' by adding 32, so 'A'
    // (65) becomes 'a' (97); every other ASCII byte maps to itself.
    constexpr AsciiFold() : map() {
        for (int c = 0; c < 128; ++c)
            map[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
};
constexpr AsciiFold Ascii;

// Decodes one code point of UTF-8 at `p` (before `end`) and advances `p`; a malformed
// sequence gives U+FFFD for its first byte.
char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    // The lead byte's high bits give the sequence length. For "é", encoded as C3 A9, the lead
    // gives cp = 0x03 and one extra byte, then (0x03 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    // On a truncated or broken sequence only the lead byte has been consumed, so each remaining
    // byte is decoded on a later call and yields its own U+FFFD.
    if (end - p < extra)
        return 0xFFFD;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

char32_t Fold(char32_t cp) {
    return cp < 128 ? Ascii.map[cp] : QChar::toCaseFolded(cp);
}

// Folds UTF-8 text into `out`, one element per code point.
void FoldUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    const auto end = p + text.size();
    while (p < end) {
        // ASCII bytes skip decoding and go straight through the table.
        if (*p < 0x80)
            out.push_back(Ascii.map[*p++]);
        else
            out.push_back(Fold(NextCodePoint(p, end)));
    }
}

// A pattern folded once per statement: literal code points and the two wildcard tokens.
struct CompiledPattern {
    std::string pattern;
    char32_t escape = 0;
    std::vector<char32_t> tokens;
};

void Compile(std::string_view pattern, char32_t escape, CompiledPattern& out) {
    out.pattern.assign(pattern);
    out.escape = escape;
    out.tokens.clear();
    auto p = reinterpret_cast<const unsigned char*>(pattern.data());
    const auto end = p + pattern.size();
    while (p < end) {
        char32_t cp = NextCodePoint(p, end);
        // The escape is compared before folding, so it matches only the exact code point given.
        // The character after it is always taken as a literal, even when it is '%' or '_'.
        if (escape != 0 && cp == escape) {
            if (p == end)
                break; // a trailing escape matches nothing more, as in SQLite
            out.tokens.push_back(Fold(NextCodePoint(p, end)));
            continue;
        }
        if (cp == '%') {
            // Runs of '%' collapse into one token, so "a%%b" compiles to a, AnyRun, b.
            if (out.tokens.empty() || out.tokens.back() != AnyRun)
                out.tokens.push_back(AnyRun);
        } else if (cp == '_') {
            out.tokens.push_back(AnyOne);
        } else {
            out.tokens.push_back(Fold(cp));
        }
    }
}

// Wildcard match with one backtracking point: a later "%" makes earlier choices final.
bool Match(const std::vector<char32_t>& pattern, const std::vector<char32_t>& value) {
    const size_t m = pattern.size();
    const size_t n = value.size();
    size_t p = 0;
    size_t v = 0;
    size_t runP = SIZE_MAX;
    size_t runV = 0;
    while (v < n) {
        // Take "a%b" against "axb". 'a' matches; at AnyRun the run starts with runP=2 and runV=1;
        // 'b' fails against 'x', so the run swallows 'x' (v=2); then 'b' matches and p reaches m,
        // giving true.
        if (p < m && (pattern[p] == value[v] || pattern[p] == AnyOne)) {
            ++p;
            ++v;
        } else if (p < m && pattern[p] == AnyRun) {
            runP = ++p;
            runV = v;
        } else if (runP != SIZE_MAX) {
            p = runP;
            v = ++runV;
        } else {
            return false;
        }
    }
    // Trailing '%' tokens match the empty rest of the value, so "ab%" matches "ab".
    while (p < m && pattern[p] == AnyRun)
        ++p;
    return p == m;
}

std::string_view TextOf(sqlite3_value* value) {
    auto text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // A null text pointer is treated as an empty view.
    return {text ? text : "", static_cast<size_t>(sqlite3_value_bytes(value))};
}

void DeletePattern(void* p) {
    delete static_cast<CompiledPattern*>(p);
}

void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return; // NULL, as SQLite's LIKE answers
    }
    char32_t escape = 0;
    // The three-argument form is used for ESCAPE. The escape must decode to exactly one code
    // point: an empty string, or "ab" leaving bytes after 'a', is an error.
    if (argc == 3) {
        const std::string_view text = TextOf(argv[2]);
        auto p = reinterpret_cast<const unsigned char*>(text.data());
        const auto end = p + text.size();
        if (p < end)
            escape = NextCodePoint(p, end);
        if (text.empty() || p != end) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const std::string_view pattern = TextOf(argv[0]);
    // Passing -1 only reads the connection's current limit. The comparison counts bytes of UTF-8,
    // not characters.
    const int limit =
        sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (pattern.size() > static_cast<size_t>(limit)) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }

    // A bound pattern is the same on every row: fold it once per statement.
    auto compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(context, 0));
    CompiledPattern local;
    // Both the escape and the raw pattern bytes are compared, so a pattern that changes from row
    // to row is recompiled on each change.
    if (!compiled || compiled->escape != escape || compiled->pattern != pattern) {
        auto fresh = new CompiledPattern;
        Compile(pattern, escape, *fresh);
        sqlite3_set_auxdata(context, 0, fresh, &DeletePattern);
        // When SQLite could not keep it, it has deleted it already.
        compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(context, 0));
        if (!compiled) {
            Compile(pattern, escape, local);
            // Falls back to a copy that lives only for this call, which keeps the result correct
            // without the cache.
            compiled = &local;
        }
    }
    // Kept per thread and reused on every row, so its capacity is allocated once rather than on
    // each call.
    thread_local std::vector<char32_t> folded;
    FoldUtf8(TextOf(argv[1]), folded);
    // The argument order is like(pattern, value), which is how SQLite calls the function for
    // "value LIKE pattern".
    sqlite3_result_int(context, Match(compiled->tokens, folded));
}

} // namespace

bool RegisterUnicodeLike(sqlite3* db) {
    // With SQLITE_UTF8 SQLite hands over the text as UTF-8, which is what TextOf and the decoder
    // expect.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Registering under the name "like" for both two and three arguments replaces the built-in
    // operator on this connection. If the first registration fails, the second is not attempted.
    return sqlite3_create_function_v2(db, "like", 2, flags, nullptr, &LikeFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "like", 3, flags, nullptr, &LikeFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

// Compiles and folds on every call, with no caching.
bool LikeMatches(const QString& pattern, const QString& value, char32_t escape) {
    CompiledPattern compiled;
    const QByteArray patternUtf8 = pattern.toUtf8();
    Compile({patternUtf8.constData(), static_cast<size_t>(patternUtf8.size())}, escape, compiled);
    std::vector<char32_t> folded;
    const QByteArray valueUtf8 = value.toUtf8();
    FoldUtf8({valueUtf8.constData(), static_cast<size_t>(valueUtf8.size())}, folded);
    return Match(compiled.tokens, folded);
}
