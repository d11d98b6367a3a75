/*
 * Chained calls build a table of rows, each holding a setter bound to a caller's variable; parse
 * then walks the arguments, finds the row for each and hands its values to that setter. The usage
 * and help texts are made from the same rows. The setters keep references, so the caller's
 * variables must outlive parsing. Seen marks stay in the rows, so one object reads one command
 * line.
 */
#include "platform/OptionParser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace tarvo {

namespace {

constexpr size_t kUsageWidth = 100;  // the usage wraps before this column
constexpr size_t kHelpColumn = 30;   // where the help of an option starts

std::string formatNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

OptionParser::OptionParser(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {}

// The named options all come through here. The count of metas decides how many arguments parse
// takes after the name, and the new row stays at rows_.back() for callers that add a range.
OptionParser& OptionParser::value(const std::string& name, std::vector<std::string> metas, const std::string& help,
                                  Setter set) {
    rows_.push_back(Row{name, std::move(metas), help, "", std::move(set)});
    lastWasPositional_ = false;
    return *this;
}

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
        // With empty text strtod is skipped and end stays null, which is why the next test must
        // check for empty text before it reads *end.
        const double x = t.empty() ? NAN : std::strtod(t.c_str(), &end);
        // The end check rejects "5x", where reading stops at the x. NaN compares false with both
        // bounds, so only the isfinite test catches it.
        if (t.empty() || *end != '\0' || !std::isfinite(x) || x < lo || x > hi) {
            why = "needs a number from " + range + ", not \"" + t + "\"";
            return false;
        }
        out = x;
        return true;
    });
    rows_.back().range = range;
    return *this;
}

OptionParser& OptionParser::integers(const std::string& name, std::span<int> out, int lo, int hi,
                                     const std::vector<std::string>& metas, const std::string& help) {
    value(name, metas, help, [out, lo, hi, metas](const std::vector<std::string>& v, std::string& why) {
        // Places are written as they are read: if the second value is bad, the first already holds
        // its new number.
        for (size_t i = 0; i < v.size() && i < out.size(); ++i) {
            if (!readInteger(v[i], lo, hi, out[i], why)) {
                // parse puts the option name in front, giving for example "--level M needs a whole
                // number from ...".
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
                                   // parse calls this once per argument with a single value, so
                                   // the list grows in command-line order.
                                   out.push_back(v[0]);
                                   return true;
                               }});
    // parse does not move past a repeating row, so a positional added after it would get no
    // values.
    positionals_.back().repeats = true;
    lastWasPositional_ = true;
    return *this;
}

OptionParser& OptionParser::required() {
    // The flag is true only after a positional was added, so back() is valid there. With no rows
    // at all nothing is marked.
    Row* last = lastWasPositional_ ? &positionals_.back() : rows_.empty() ? nullptr : &rows_.back();
    if (last) last->isRequired = true;
    return *this;
}

bool OptionParser::parse(int argc, char** argv, std::string& error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args, error);
}

// Values are stored during the walk, so after an error the options before it have already changed
// their variables.
bool OptionParser::parse(const std::vector<std::string>& args, std::string& error) {
    size_t nextPositional = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The walk goes on after a help request, so a later bad argument still gives an error. A
        // "--help" standing where an option expects its value is taken as that value.
        if (a == "--help" || a == "-h") {
            helpAsked_ = true;
            continue;
        }
        Row* row = nullptr;
        for (Row& r : rows_)
            if (r.name == a) row = &r;
        if (!row) {
            // A lone "-" counts as a positional, while "-5" outside an option's values is an
            // unknown option.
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
        // For "--level 1 2" with metas C M K, i is 0 and two arguments are left for three metas,
        // so the error is "--level needs C M K".
        if (args.size() - i - 1 < row->metas.size()) {
            std::string metas;
            for (const std::string& m : row->metas) metas += (metas.empty() ? "" : " ") + m;
            error = a + " needs " + metas;
            return false;
        }
        // The values are taken whatever they start with, so a negative number works here. With i
        // at 0 and three metas, arguments 1 to 3 are copied and i becomes 3; the loop's own step
        // then lands on argument 4.
        std::vector<std::string> values(args.begin() + long(i) + 1, args.begin() + long(i + 1 + row->metas.size()));
        i += row->metas.size();
        std::string why;
        if (!row->set(values, why)) {
            error = a + " " + why;
            return false;
        }
    }
    // A help request waives the required rows, so "--help" alone succeeds.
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

// Gives "--port N" for a required row, "[--port N]" for an optional one and "[FILE...]" for an
// optional repeating one.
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
        // A line may reach exactly 100 characters. The tests against head and indent keep a piece
        // too long for any line from causing a break on a line that is still empty.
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
        // The two leading spaces are why a size above 2 means a name or meta is already there and
        // a separator is due.
        std::string left = "  " + (r.name.empty() ? std::string() : r.name);
        for (const std::string& m : r.metas) left += (left.size() > 2 ? " " : "") + m;
        // At least two spaces must part the columns: 28 characters on the left still fit, while 29
        // send the help text to the next line, indented by 30.
        left += left.size() + 2 > kHelpColumn ? "\n" + std::string(kHelpColumn, ' ')
                                              : std::string(kHelpColumn - left.size(), ' ');
        out += left + r.help + (r.range.empty() ? "" : " (" + r.range + ")") + (r.isRequired ? ", needed" : "") +
               "\n";
    };
    for (const Row& r : rows_) line(r);
    for (const Row& r : positionals_) line(r);
    out += "  --help" + std::string(kHelpColumn - 8, ' ') + "this text\n";
    return out;
}

// The error is passed as an argument, not as the format, so a percent sign typed by the user
// prints as it is.
int OptionParser::fail(const std::string& error) const {
    std::fprintf(stderr, "%s: %s\n%s", program_.c_str(), error.c_str(), usage().c_str());
    return 2;
}

int OptionParser::printHelp() const {
    std::fputs(help().c_str(), stdout);
    return 0;
}

}  // namespace tarvo
