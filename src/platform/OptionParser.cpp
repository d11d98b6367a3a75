/*
 * Turns a chain of calls describing a program's arguments into a table of rows, then reads a
 * command line against it and prints usage, help and roff manual pages from the same rows. Each
 * row holds a setter, a closure that converts the text and writes into the caller's own variable,
 * so those variables must outlive parsing. The table has to be complete before parse(), which
 * finds the row for each argument, hands it its values and marks it as seen. Those marks drive the
 * checks for repeated and required rows and the answers of given(), and parse() does not clear
 * them, so a table serves one command line.
 */
#include "platform/OptionParser.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace tarvo {

namespace {

constexpr size_t kUsageWidth = 100;  // the usage wraps before this column
constexpr size_t kHelpColumn = 30;   // where the help of an option starts

// Text as roff reads it literally: backslashes doubled, hyphens as minus signs (options are
// typed with them), a line starting with a control character escaped.
std::string roff(const std::string& text) {
    // For example "--port" becomes "\-\-port", and a text starting with ".env" starts with
    // "\&.env", where "\&" prints nothing but keeps the dot from being first on its line. The
    // start of the text counts as a line start, since callers often put it on a line of its own.
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

std::string upper(std::string s) {
    // The cast keeps bytes above 127 from reaching toupper as negative numbers, which it is not
    // defined for.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// ".TH" with the program's name, the section and the manual it belongs to.
std::string manHeader(const std::string& program, int section, const std::string& summary) {
    // Any section other than 6 or 8 gets the heading for user commands.
    const char* manual = section == 6 ? "Games" : section == 8 ? "System Administration" : "User Commands";
    // Only the first word names the page: "hrd solve" gives "hrd". Without a space, find returns
    // npos and substr keeps the whole name.
    std::string name = program.substr(0, program.find(' '));
    return ".TH " + upper(roff(name)) + " " + std::to_string(section) + " \"\" \"Tarvo\" \"" + manual + "\"\n" +
           ".SH NAME\n" + roff(name) + " \\- " + roff(summary) + "\n";
}

std::string formatNumber(double v) {
    // A stream drops trailing zeros, so a limit of 1 reads "1" in the help, where std::to_string
    // would give "1.000000".
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

OptionParser::OptionParser(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {}

// Every named option is added through here. The number of metas is the number of arguments parse()
// will consume for it, and a setter can rely on getting exactly that many values. Clearing
// lastWasPositional_ points a following required() at this row.
OptionParser& OptionParser::value(const std::string& name, std::vector<std::string> metas, const std::string& help,
                                  Setter set) {
    rows_.push_back(Row{name, std::move(metas), help, "", std::move(set)});
    lastWasPositional_ = false;
    return *this;
}

// With no metas the option consumes no argument, so the setter ignores its values.
OptionParser& OptionParser::flag(const std::string& name, bool& out, const std::string& help) {
    return value(name, {}, help, [&out](const std::vector<std::string>&, std::string&) {
        out = true;
        return true;
    });
}

OptionParser& OptionParser::text(const std::string& name, std::string& out, const std::string& meta,
                                 const std::string& help) {
    return value(name, {meta}, help, [&out](const std::vector<std::string>& v, std::string&) {
        out = v[0];
        return true;
    });
}

OptionParser& OptionParser::number(const std::string& name, double& out, double lo, double hi,
                                   const std::string& meta, const std::string& help) {
    const std::string range = formatNumber(lo) + " to " + formatNumber(hi);
    value(name, {meta}, help, [&out, lo, hi, range](const std::vector<std::string>& v, std::string& why) {
        const std::string& t = v[0];
        char* end = nullptr;
        // An empty text skips strtod and leaves end null, so the test below must check for empty
        // before it reads *end.
        const double x = t.empty() ? NAN : std::strtod(t.c_str(), &end);
        // *end rejects trailing characters, as in "5x". The finite test is needed because strtod
        // accepts "nan" and "inf", and a NaN would slip past both range comparisons.
        if (t.empty() || *end != '\0' || !std::isfinite(x) || x < lo || x > hi) {
            why = "needs a number from " + range + ", not \"" + t + "\"";
            return false;
        }
        out = x;
        return true;
    });
    // value() has just appended the row, so back() is this option.
    rows_.back().range = range;
    return *this;
}

OptionParser& OptionParser::integers(const std::string& name, std::span<int> out, int lo, int hi,
                                     const std::vector<std::string>& metas, const std::string& help) {
    value(name, metas, help, [out, lo, hi, metas](const std::vector<std::string>& v, std::string& why) {
        // Values are stored one at a time, so when the second is refused the first is already
        // written. The index into metas is within range because parse() passes one value per meta.
        for (size_t i = 0; i < v.size() && i < out.size(); ++i) {
            if (!readInteger(v[i], lo, hi, out[i], why)) {
                why = metas[i] + " " + why;
                return false;
            }
        }
        return true;
    });
    rows_.back().range = "each " + std::to_string(lo) + " to " + std::to_string(hi);
    return *this;
}

OptionParser& OptionParser::custom(const std::string& name, const std::string& meta, const std::string& help,
                                   Reader read) {
    return value(name, {meta}, help, [read = std::move(read)](const std::vector<std::string>& v, std::string& why) {
        return read(v[0], why);
    });
}

OptionParser& OptionParser::positional(std::string& out, const std::string& meta, const std::string& help) {
    // The empty name is what makes the usage and help show the meta alone.
    positionals_.push_back(Row{"", {meta}, help, "", [&out](const std::vector<std::string>& v, std::string&) {
                                   out = v[0];
                                   return true;
                               }});
    lastWasPositional_ = true;
    return *this;
}

OptionParser& OptionParser::positionals(std::vector<std::string>& out, const std::string& meta,
                                         const std::string& help) {
    positionals_.push_back(Row{"", {meta}, help, "", [&out](const std::vector<std::string>& v, std::string&) {
                                   out.push_back(v[0]);
                                   return true;
                               }});
    // parse() does not move past a repeating row, so a positional added after this one would never
    // receive a value.
    positionals_.back().repeats = true;
    lastWasPositional_ = true;
    return *this;
}

OptionParser& OptionParser::required() {
    // Called before any row exists, this finds nothing to mark and does nothing.
    Row* last = lastWasPositional_ ? &positionals_.back() : rows_.empty() ? nullptr : &rows_.back();
    if (last) last->isRequired = true;
    return *this;
}

bool OptionParser::parse(int argc, char** argv, std::string& error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args, error);
}

bool OptionParser::parse(const std::vector<std::string>& args, std::string& error) {
    size_t nextPositional = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h" || a == "--help-man") {
            helpAsked_ = true;
            // Once --help-man is seen, a later --help does not switch back to the plain text.
            manAsked_ = manAsked_ || a == "--help-man";
            continue;
        }
        Row* row = nullptr;
        for (Row& r : rows_)
            if (r.name == a) row = &r;
        if (!row) {
            // A lone "-" is short enough to pass as a positional. Anything longer with a leading
            // hyphen, even "-5", is an unknown option here, though it is accepted as the value of
            // an option.
            if (a.size() > 1 && a[0] == '-') {
                error = "unknown option " + a;
                return false;
            }
            if (nextPositional >= positionals_.size()) {
                error = "unexpected argument \"" + a + "\"";
                return false;
            }
            row = &positionals_[nextPositional];
            if (!row->repeats) ++nextPositional;
            std::string why;
            row->seen = true;
            if (!row->set({a}, why)) {
                error = row->metas[0] + " " + why;
                return false;
            }
            continue;
        }
        if (row->seen) {
            error = a + " is given twice";
            return false;
        }
        row->seen = true;
        // i is below args.size(), so the subtraction cannot wrap. With four arguments and the
        // option at index 2, one remains, too few for an option with two metas.
        if (args.size() - i - 1 < row->metas.size()) {
            std::string metas;
            for (const std::string& m : row->metas) metas += (metas.empty() ? "" : " ") + m;
            error = a + " needs " + metas;
            return false;
        }
        // The values are taken whatever they look like, so "--help" right after an option that
        // needs a value is that value. For "--level 1 2 3" at index 0 this copies indexes 1 to 3,
        // i becomes 3, and the loop goes on at 4.
        std::vector<std::string> values(args.begin() + long(i) + 1, args.begin() + long(i + 1 + row->metas.size()));
        i += row->metas.size();
        std::string why;
        if (!row->set(values, why)) {
            error = a + " " + why;
            return false;
        }
    }
    // A request for help waives the required rows, but an error met earlier in the loop has
    // already returned false.
    if (helpAsked_) return true;
    for (const Row& r : rows_)
        if (r.isRequired && !r.seen) {
            error = r.name + " is needed";
            return false;
        }
    for (const Row& r : positionals_)
        if (r.isRequired && !r.seen) {
            error = r.metas[0] + " is needed";
            return false;
        }
    return true;
}

bool OptionParser::given(const std::string& name) const {
    for (const Row& r : rows_)
        if (r.name == name) return r.seen;
    for (const Row& r : positionals_)
        if (r.metas[0] == name) return r.seen;
    return false;
}

// Gives "--port N" for a required option, "[--port N]" for an optional one and "[FILE...]" for an
// optional repeating positional.
std::string OptionParser::synopsis(const Row& r) const {
    std::string s = r.name;
    for (const std::string& m : r.metas) s += (s.empty() ? "" : " ") + m;
    if (r.repeats) s += "...";
    return r.isRequired ? s : "[" + s + "]";
}

std::string OptionParser::usage() const {
    const std::string head = "usage: " + program_;
    const std::string indent(head.size(), ' ');
    std::string out = head, line = head;
    auto add = [&](const std::string& piece) {
        // The line is broken only if it already holds a piece, so one wider than the limit stays
        // where it is instead of leaving an empty line above it.
        if (line.size() + 1 + piece.size() > kUsageWidth && line != head && line != indent) {
            out += "\n" + indent;
            line = indent;
        }
        out += " " + piece;
        line += " " + piece;
    };
    for (const Row& r : rows_) add(synopsis(r));
    for (const Row& r : positionals_) add(synopsis(r));
    return out + "\n";
}

std::string OptionParser::help() const {
    std::string out = program_ + ": " + summary_ + "\n" + usage();
    auto line = [&](const Row& r) {
        std::string left = "  " + (r.name.empty() ? std::string() : r.name);
        for (const std::string& m : r.metas) left += (left.size() > 2 ? " " : "") + m;
        // At least two spaces separate the columns: "  --port N" is 10 characters and gets 20
        // spaces, while a left side of 29 or more sends the help to the next line. The same test
        // keeps the subtraction from going below zero.
        left += left.size() + 2 > kHelpColumn ? "\n" + std::string(kHelpColumn, ' ')
                                              : std::string(kHelpColumn - left.size(), ' ');
        out += left + r.help + (r.range.empty() ? "" : " (" + r.range + ")") + (r.isRequired ? ", needed" : "") +
               "\n";
    };
    for (const Row& r : rows_) line(r);
    for (const Row& r : positionals_) line(r);
    out += "  --help" + std::string(kHelpColumn - 8, ' ') + "this text (--help-man: as a manual page)\n";
    return out;
}

int OptionParser::fail(const std::string& error) const {
    std::fprintf(stderr, "%s: %s\n%s", program_.c_str(), error.c_str(), usage().c_str());
    return 2;
}

OptionParser& OptionParser::manual(int section, std::vector<std::pair<std::string, std::string>> extra) {
    manSection_ = section;
    manExtra_ = std::move(extra);
    return *this;
}

std::string OptionParser::manBody(bool asCommand) const {
    // A program's own page has a synopsis and an options section; a command of a program is one
    // subsection of its page, its summary, synopsis and options together.
    std::string out = asCommand ? ".SS " + roff(program_) + "\n" + (summary_.empty() ? "" : roff(summary_) + "\n.PP\n")
                                : ".SH SYNOPSIS\n";
    // The name and each synopsis go on source lines of their own, which roff fills into one
    // running paragraph.
    out += ".B " + roff(program_) + "\n";
    for (const Row& r : rows_) out += roff(synopsis(r)) + "\n";
    for (const Row& r : positionals_) out += roff(synopsis(r)) + "\n";
    if (!asCommand) out += ".SH OPTIONS\n";
    auto item = [&](const Row& r) {
        std::string head = r.name.empty() ? "" : "\\fB" + roff(r.name) + "\\fR";
        // The inner parentheses build a std::string first, since two plain character pointers
        // cannot be added.
        for (const std::string& m : r.metas) head += (head.empty() ? "" : " ") + ("\\fI" + roff(m) + "\\fR");
        // .TP takes the next line as the tag and what follows as its indented text, so the head
        // must stay on one line.
        out += ".TP\n" + head + "\n" + roff(r.help) + (r.range.empty() ? "" : " (" + roff(r.range) + ")") +
               (r.isRequired ? ", needed" : "") + ".\n";
    };
    for (const Row& r : rows_) item(r);
    for (const Row& r : positionals_) item(r);
    if (!asCommand)
        out += ".TP\n\\fB\\-\\-help\\fR, \\fB\\-\\-help\\-man\\fR\nthis text, as plain text or as this manual page.\n";
    return out;
}

std::string OptionParser::manExtra() const {
    std::string out;
    for (const auto& [heading, text] : manExtra_) {
        // An empty line in the text starts a new paragraph.
        std::string body = roff(text);
        // This runs after roff(), which would otherwise escape the dot of ".PP". The inserted text
        // is five characters long, so the search resumes just behind it.
        for (size_t at = body.find("\n\n"); at != std::string::npos; at = body.find("\n\n", at + 5))
            body.replace(at, 2, "\n.PP\n");
        out += ".SH " + upper(roff(heading)) + "\n" + body + "\n";
    }
    return out;
}

std::string OptionParser::manPage() const {
    return manHeader(program_, manSection_, summary_) + manBody(false) + manExtra();
}

std::string OptionParser::manPage(const std::string& program, const std::string& summary,
                                  const std::vector<const OptionParser*>& commands) {
    // With no commands there is no first table to ask, so the section falls back to 1 and no extra
    // paragraphs follow.
    std::string out = manHeader(program, commands.empty() ? 1 : commands.front()->manSection_, summary) +
                      ".SH COMMANDS\n";
    for (const OptionParser* c : commands) out += c->manBody(true);
    return commands.empty() ? out : out + commands.front()->manExtra();
}

int OptionParser::printHelp() const {
    std::fputs((manAsked_ ? manPage() : help()).c_str(), stdout);
    return 0;
}

}  // namespace tarvo
