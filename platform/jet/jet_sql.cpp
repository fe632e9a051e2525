/*
 * Translates Jet-dialect SQL into SQLite SQL by tokenizing the text once and rewriting a parallel
 * vector of output strings, one per token, which is then joined back together. Bracketed names
 * become double-quoted names, true/false become 1/0, datevalue calls become ISO date literals or
 * typed parameters, and LIKE patterns get SQLite wildcards plus an ESCAPE clause. TOP n becomes a
 * trailing LIMIT, and a top-level GROUP BY with no ORDER BY gains an ORDER BY of its own columns.
 * Each '?' is recorded with its kind in textual order, and a select that reads plain rows of one
 * table is split into base table, column list and FROM clause. translateSql caches results per
 * thread, and translateRecordSource first turns a lone table name into a select.
 */
#include "platform/jet/jet_sql.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>

#include "platform/jet/error.h"
#include "platform/vb/date_text.h"
#include "platform/vb/text_compare.h"

namespace jet {

namespace {

// Bracket is [name], Quoted is "name", String is 'text' and Param is '?'; Punct covers every other
// single character and the two-character operators.
enum class Tok { Space, Word, Number, String, Bracket, Quoted, Param, Punct };

struct Token {
    Tok kind;
    std::string_view text;
    int depth;  // parenthesis depth at the token
};

// Any byte with the high bit set counts as a letter, so non-ASCII bytes in a name stay inside one
// Word.
bool isWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); }
// Digits and '$' may continue a word but never begin one, so "1abc" lexes as a Number.
bool isWordChar(char c) { return isWordStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$'; }

// Finds the end of a quoted run starting at `start` (the opening quote);
// `close` doubled inside stands for itself.
size_t quotedEnd(std::string_view sql, size_t start, char close, bool doubling) {
    for (size_t i = start + 1; i < sql.size(); ++i) {
        if (sql[i] != close) continue;
        // With doubling, the pair in 'it''s' is skipped as one character; brackets pass false, so
        // the first ']' always ends the name.
        if (doubling && i + 1 < sql.size() && sql[i + 1] == close) {
            ++i;
            continue;
        }
        // Returns one past the closing character, so the token text includes both delimiters.
        return i + 1;
    }
    // Reaching the end without a closing character raises a syntax error quoting the text from the
    // opening delimiter on.
    throw errors::syntax(sql.substr(start));
}

// Tokens are contiguous and cover every character, so joining their texts gives back the input
// exactly, spacing and case included.
std::vector<Token> tokenize(std::string_view sql) {
    std::vector<Token> tokens;
    int depth = 0;
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        size_t end = i + 1;
        // Anything unmatched below stays a one-character Punct, such as ',', '(' or ';'.
        Tok kind = Tok::Punct;
        if (std::isspace(static_cast<unsigned char>(c))) {
            while (end < sql.size() && std::isspace(static_cast<unsigned char>(sql[end]))) ++end;
            kind = Tok::Space;
        } else if (c == '\'') {
            end = quotedEnd(sql, i, '\'', true);
            kind = Tok::String;
        } else if (c == '"') {
            end = quotedEnd(sql, i, '"', true);
            kind = Tok::Quoted;
        } else if (c == '[') {
            end = quotedEnd(sql, i, ']', false);
            kind = Tok::Bracket;
        } else if (c == '?') {
            kind = Tok::Param;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
            while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '.')) ++end;
            kind = Tok::Number;
        } else if (isWordStart(c)) {
            while (end < sql.size() && isWordChar(sql[end])) ++end;
            kind = Tok::Word;
        } else if (i + 1 < sql.size()) {
            const std::string_view two = sql.substr(i, 2);
            // Only these five pairs join into one token; "<" followed by anything else stays a
            // single character.
            if (two == "<=" || two == ">=" || two == "<>" || two == "!=" || two == "||") end = i + 2;
        }
        // Decrementing before recording and incrementing after gives a '(' and its matching ')'
        // the same depth as the text around them.
        if (c == ')') --depth;
        tokens.push_back({kind, sql.substr(i, end - i), depth});
        if (c == '(') ++depth;
        i = end;
    }
    return tokens;
}

// Returns tokens.size() when no solid token follows; passing size_t(-1) wraps to 0, so that call
// finds the first solid token.
size_t nextSolid(const std::vector<Token>& tokens, size_t i) {
    ++i;
    while (i < tokens.size() && tokens[i].kind == Tok::Space) ++i;
    return i;
}

// Bounds-checked, so callers can pass the past-the-end index that nextSolid returns.
bool isWord(const std::vector<Token>& tokens, size_t i, std::string_view word) {
    return i < tokens.size() && tokens[i].kind == Tok::Word && vb::equalIgnoringCase(tokens[i].text, word);
}

bool isPunct(const std::vector<Token>& tokens, size_t i, std::string_view p) {
    return i < tokens.size() && tokens[i].kind == Tok::Punct && tokens[i].text == p;
}

// Text between quotes, in which the quote doubled stands for itself.
std::string quoted(std::string_view text, char quote) {
    // For example, quoted("a\"b", '"') gives "a""b" with the outer quotes added.
    std::string s(1, quote);
    for (char c : text) {
        s += c;
        if (c == quote) s += quote;
    }
    return s + quote;
}

// Drops the first and last characters and collapses each doubled quote, so 'it''s' gives it's; the
// quote is whichever character opens the text.
std::string unquoted(std::string_view text) {
    const char quote = text.front();
    std::string s;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        s += text[i];
        if (text[i] == quote) ++i;
    }
    return s;
}

std::string sqlString(std::string_view text) { return quoted(text, '\''); }

std::string nameOf(const Token& t) {
    // Bracket contents are taken literally, since brackets have no doubling.
    if (t.kind == Tok::Bracket) return std::string(t.text.substr(1, t.text.size() - 2));
    if (t.kind == Tok::Quoted) return unquoted(t.text);
    return std::string(t.text);
}

bool isName(const Token& t) { return t.kind == Tok::Word || t.kind == Tok::Bracket || t.kind == Tok::Quoted; }

// Appended after every translated pattern so that the backslashes added by translateLikePattern
// act as escapes.
constexpr std::string_view kEscape = " ESCAPE '\\'";
// Any of these followed by '(' marks the select as not returning plain rows.
constexpr std::string_view kAggregates[] = {"count", "sum", "avg", "min", "max", "first", "last",
                                            "stdev", "stdevp", "var", "varp"};
// Any of these at the top level means the rows are not plainly those of one table.
constexpr std::string_view kSetWords[] = {"distinct", "group", "having", "union", "join", "intersect", "except"};

// The end index is clamped to out.size().
std::string joined(const std::vector<std::string>& out, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to && i < out.size(); ++i) s += out[i];
    return s;
}

// Strips leading whitespace and trailing whitespace and semicolons, so " x ; " gives "x";
// all-blank text gives "".
std::string trimmed(std::string s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r\n;");
    return s.substr(first, last - first + 1);
}

// Replaces "datevalue ( <text or ?> )" with a date literal or a date parameter.
size_t translateDateValue(const std::vector<Token>& tokens, size_t i, std::vector<std::string>& out,
                          std::vector<ParamKind>& params, const vb::Locale& locale) {
    const size_t open = nextSolid(tokens, i);
    const size_t arg = nextSolid(tokens, open);
    const size_t close = nextSolid(tokens, arg);
    // Only the exact shape datevalue ( arg ) is accepted, with optional spaces between the parts;
    // an argument such as a column name is refused.
    if (!isPunct(tokens, open, "(") || !isPunct(tokens, close, ")") ||
        (tokens[arg].kind != Tok::String && tokens[arg].kind != Tok::Param))
        throw errors::syntax("datevalue takes one date text");
    if (tokens[arg].kind == Tok::String) {
        // The text is read in the locale's date order, so '31/03/2014' under day-month-year
        // becomes '2014-03-31'.
        const auto date = vb::parseShortDate(unquoted(tokens[arg].text), locale);
        // Text that is not a valid date, such as '31/02/2014', fails as a data type mismatch
        // rather than as a syntax error.
        if (!date) throw errors::dataTypeMismatchInCriteria();
        out[i] = sqlString(date->toIsoDate());
    } else {
        out[i] = "?";
        // This '?' is consumed here, so the main loop never records it as Plain.
        params.push_back(ParamKind::DateValue);
    }
    // Emptying '(' through ')' leaves out[i] as the only text for the whole call.
    for (size_t k = i + 1; k <= close; ++k) out[k].clear();
    return close;
}

// Rewrites the pattern operand after LIKE; returns the last token consumed.
size_t translateLike(const std::vector<Token>& tokens, size_t i, std::vector<std::string>& out,
                     std::vector<ParamKind>& params) {
    // The LIKE word itself is kept, so NOT LIKE passes through with only its operand rewritten.
    const size_t operand = nextSolid(tokens, i);
    if (operand >= tokens.size()) return i;
    if (tokens[operand].kind == Tok::String) {
        out[operand] = sqlString(translateLikePattern(unquoted(tokens[operand].text))) + std::string(kEscape);
        return operand;
    }
    if (tokens[operand].kind == Tok::Param) {
        out[operand] = "?" + std::string(kEscape);
        params.push_back(ParamKind::LikePattern);
        return operand;
    }
    // Any other operand, such as a column, is left alone, and returning i lets the main loop
    // process that token normally.
    return i;
}

// Declared ahead so that translateSql, which sits outside the anonymous namespace, can call it.
Translation translateUncached(std::string_view jetSql, const vb::Locale& locale);

// The translations of the texts met last, per thread: the program runs the
// same few texts again and again (the register after every save), and
// tokenizing them anew cost more than running some. A translation depends
// on nothing but the text and the locale it was made under.
struct KnownTranslation {
    // A cached entry is reused only when this equals the requested locale.
    vb::Locale locale;
    Translation translation;
};
constexpr size_t kKnownTranslationLimit = 256;

}  // namespace

Translation translateSql(std::string_view jetSql, const vb::Locale& locale) {
    // Each thread has its own map, so no locking is needed.
    thread_local std::unordered_map<std::string, KnownTranslation> known;
    const std::string text(jetSql);
    // The map is keyed by text alone, so the same text under another locale misses, and the insert
    // below then replaces the entry.
    if (const auto found = known.find(text); found != known.end() && found->second.locale == locale)
        return found->second.translation;
    Translation translation = translateUncached(jetSql, locale);
    // Odd one-off texts cannot pile up: past the limit the texts known are forgotten.
    if (known.size() >= kKnownTranslationLimit) known.clear();
    known.insert_or_assign(text, KnownTranslation{locale, translation});
    return translation;
}

namespace {

Translation translateUncached(std::string_view jetSql, const vb::Locale& locale) {
    const std::vector<Token> tokens = tokenize(jetSql);
    std::vector<std::string> out;
    out.reserve(tokens.size());
    // Output starts as a verbatim copy, so any token not rewritten passes through unchanged.
    for (const Token& t : tokens) out.emplace_back(t.text);

    Translation result;
    const size_t first = nextSolid(tokens, static_cast<size_t>(-1));
    result.isSelect = isWord(tokens, first, "select");

    // TOP n directly after SELECT [DISTINCT] becomes LIMIT n at the end.
    std::string limit;
    size_t listStart = first + 1;
    if (result.isSelect) {
        size_t k = nextSolid(tokens, first);
        // TOP may follow DISTINCT or ALL, as in "select distinct top 10".
        if (isWord(tokens, k, "distinct") || isWord(tokens, k, "all")) k = nextSolid(tokens, k);
        if (isWord(tokens, k, "top")) {
            const size_t n = nextSolid(tokens, k);
            // The count must be a Number token not followed by PERCENT, so "top many" and "top 10
            // percent" both raise syntax errors.
            if (n >= tokens.size() || tokens[n].kind != Tok::Number || isWord(tokens, nextSolid(tokens, n), "percent"))
                throw errors::syntax("TOP takes a whole number of rows");
            limit = " LIMIT " + std::string(tokens[n].text);
            // One trailing space is removed along with TOP n: in "select top 1 date", tokens 2 to
            // 5 are cleared, giving "select date", and listStart becomes 6.
            const size_t last = (n + 1 < tokens.size() && tokens[n + 1].kind == Tok::Space) ? n + 1 : n;
            for (size_t m = k; m <= last; ++m) out[m].clear();
            listStart = last + 1;
        }
    }

    // tokens.size() means no top-level FROM has been seen yet, and only the first one is kept.
    size_t fromIndex = tokens.size();
    size_t groupIndex = tokens.size();  // "group" of a top-level GROUP BY
    size_t groupEnd = tokens.size();    // the end of its list: HAVING, ORDER BY, UNION or ";"
    // Set by a top-level ORDER or UNION; an existing order keeps a GROUP BY from gaining one of
    // its own.
    bool ordered = false;
    // Only selects can qualify, and any later disqualifying sign clears this.
    bool plainRows = result.isSelect;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Tok::Bracket) {
            // For example, [a"b] becomes "a""b".
            out[i] = quoteIdentifier(nameOf(t));
        } else if (t.kind == Tok::Param) {
            out[i] = "?";
            // Each '?' outside datevalue and LIKE adds Plain, so params stays in the same order as
            // the placeholders.
            result.params.push_back(ParamKind::Plain);
        } else if (t.kind == Tok::Word) {
            if (vb::equalIgnoringCase(t.text, "true")) {
                // Text inside quotes is a String or Quoted token, never a Word, so it is never
                // rewritten to 1 or 0.
                out[i] = "1";
            } else if (vb::equalIgnoringCase(t.text, "false")) {
                out[i] = "0";
            } else if (vb::equalIgnoringCase(t.text, "datevalue")) {
                // The continue skips the keyword bookkeeping; the loop's ++i then moves past the
                // returned ')'.
                i = translateDateValue(tokens, i, out, result.params, locale);
                continue;
            } else if (vb::equalIgnoringCase(t.text, "like")) {
                i = translateLike(tokens, i, out, result.params);
                continue;
            }
            // Keywords at depth 0 only, so those inside subqueries or function calls are ignored.
            if (t.depth == 0) {
                if (vb::equalIgnoringCase(t.text, "from") && fromIndex == tokens.size()) fromIndex = i;
                // Any later top-level GROUP BY moves groupIndex forward.
                if (vb::equalIgnoringCase(t.text, "group") && isWord(tokens, nextSolid(tokens, i), "by"))
                    groupIndex = i;
                else if (groupIndex < i && groupEnd == tokens.size() &&
                         (vb::equalIgnoringCase(t.text, "having") || vb::equalIgnoringCase(t.text, "order") ||
                          vb::equalIgnoringCase(t.text, "union")))
                    groupEnd = i;
                if (vb::equalIgnoringCase(t.text, "order") || vb::equalIgnoringCase(t.text, "union")) ordered = true;
                for (std::string_view w : kSetWords)
                    if (vb::equalIgnoringCase(t.text, w)) plainRows = false;
            }
            // An aggregate makes one row of many, also inside an expression of
            // the column list ("(sum(x))", "iif(count(*) > 0, 1, 0)"); past
            // FROM only one at the top level does (one in a subquery does not).
            const bool inColumnList = fromIndex == tokens.size();
            // A FROM inside a parenthesized subquery in the column list is not at depth 0, so
            // inColumnList stays true there.
            if ((t.depth == 0 || inColumnList) && isPunct(tokens, nextSolid(tokens, i), "("))
                for (std::string_view a : kAggregates)
                    if (vb::equalIgnoringCase(t.text, a)) plainRows = false;
        }
    }

    // Grouped rows come out in the order of their groups, whatever index the
    // engine happens to group by.
    std::string groupOrder;
    size_t insertAt = tokens.size();  // where the order goes: before a closing ";", else at the end
    // A top-level ';' after GROUP BY both ends the column list and marks where ORDER BY is
    // inserted.
    if (groupIndex < tokens.size() && !ordered) {
        for (size_t k = groupIndex; k < tokens.size(); ++k)
            if (tokens[k].depth == 0 && isPunct(tokens, k, ";")) {
                insertAt = k;
                groupEnd = std::min(groupEnd, k);
                break;
            }
        // Skips "group" and "by" to reach the first token of the column list.
        const size_t list = nextSolid(tokens, nextSolid(tokens, groupIndex));
        // Taken from out, so the columns are already translated; "group by [A]" orders by "A".
        const std::string columns = trimmed(joined(out, list, groupEnd));
        // An empty column list adds no ORDER BY.
        if (!columns.empty()) groupOrder = " ORDER BY " + columns;
    }
    if (groupOrder.empty())
        result.sql = trimmed(joined(out, 0, out.size())) + limit;
    else
        result.sql = trimmed(trimmed(joined(out, 0, insertAt)) + groupOrder + joined(out, insertAt, out.size())) + limit;

    // One table after FROM, then nothing but WHERE / ORDER BY; no parameter in
    // the column list, which is evaluated again when a row is fetched anew.
    for (size_t k = listStart; k < fromIndex; ++k)
        if (tokens[k].kind == Tok::Param) plainRows = false;
    // A comma or JOIN after the table name fails endsWell, so "from a, b" does not qualify.
    if (plainRows && fromIndex < tokens.size()) {
        const size_t table = nextSolid(tokens, fromIndex);
        const size_t after = nextSolid(tokens, table);
        const bool endsWell = after >= tokens.size() || isPunct(tokens, after, ";") || isWord(tokens, after, "where") ||
                              isWord(tokens, after, "order");
        if (table < tokens.size() && isName(tokens[table]) && endsWell) {
            // The base table is stored unquoted, as in Expense types.
            result.baseTable = nameOf(tokens[table]);
            // The column list starts after any TOP n that was removed and is already translated.
            result.selectList = trimmed(joined(out, listStart, fromIndex));
            // The FROM keyword is kept, and LIMIT is appended, so the clause can follow a select
            // list on its own.
            result.fromClause = trimmed(joined(out, fromIndex, out.size())) + limit;
        }
    }
    return result;
}

}  // namespace

// A source made of one name token that is not the word select is read as "select * from" that
// name; "[Expense types]" yields the base table Expense types.
Translation translateRecordSource(std::string_view source, const vb::Locale& locale) {
    const std::vector<Token> tokens = tokenize(source);
    const size_t first = nextSolid(tokens, static_cast<size_t>(-1));
    const bool oneName = first < tokens.size() && isName(tokens[first]) && !isWord(tokens, first, "select") &&
                         nextSolid(tokens, first) >= tokens.size();
    if (oneName) return translateSql("select * from " + quoteIdentifier(nameOf(tokens[first])), locale);
    return translateSql(source, locale);
}

// Maps '*' to '%' and '?' to '_'. '#', ranges such as [a-z] and negated lists are refused, while a
// one-character list [c] stands for c itself. For example, "50%_off?[*]" becomes "50\%\_off_*".
std::string translateLikePattern(std::string_view p) {
    std::string s;
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '*') {
            s += '%';
            continue;
        }
        if (c == '?') {
            s += '_';
            continue;
        }
        if (c == '#') throw errors::syntax(std::string("digit wildcard in pattern ") + std::string(p));
        if (c == '[') {
            if (i + 2 >= p.size() || p[i + 2] != ']' || p[i + 1] == '!')
                throw errors::syntax(std::string("character list in pattern ") + std::string(p));
            c = p[i + 1];
            i += 2;
        }
        // Literal '%', '_' and '\' are backslash-escaped to match the ESCAPE clause in kEscape.
        if (c == '%' || c == '_' || c == '\\') s += '\\';
        s += c;
    }
    return s;
}

// Wraps each Jet wildcard character in brackets so that translateLikePattern reads it literally,
// as in "a*b" to "a[*]b"; '%' and '_' are left for that function to escape.
std::string likeLiteral(std::string_view text) {
    std::string s;
    for (char c : text) {
        if (c == '*' || c == '?' || c == '#' || c == '[') {
            s += '[';
            s += c;
            s += ']';
        } else {
            s += c;
        }
    }
    return s;
}

// Inner double quotes are doubled, so any name survives quoting.
std::string quoteIdentifier(std::string_view name) { return quoted(name, '"'); }

}  // namespace jet
