#pragma once
// A command line read against a table of options. Each row names an option, the values it takes
// (their kind and range) and one line of help; the usage and the help text are made from the same
// table, so what a program prints never drifts from what it reads.
//
//   OptionParser opts("tarvo-server", "the local cloud API server");
//   opts.integer("--port", port, 0, 65535, "N", "port to listen on (0: a free one)")
//       .text("--bind", bind, "ADDR", "address to listen on");
//   std::string error;
//   if (!opts.parse(argc, argv, error)) return opts.fail(error);
//   if (opts.helpAsked()) return opts.printHelp();
//
// A value outside its range, a missing value, a repeated or unknown option are errors naming the
// option; a variable keeps its value unless its option is given. "--help" and "-h" are always
// known, and so is "--help-man": the same help as a manual page (roff), which the build installs
// as the program's man page.

#include <charconv>
#include <concepts>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tarvo {

class OptionParser {
public:
    // Reads one value; false with the reason for a value it does not take.
    using Reader = std::function<bool(const std::string& value, std::string& why)>;

    // `program` heads the usage and the error lines; `summary` is the first line of the help.
    OptionParser(std::string program, std::string summary);

    // A switch without a value: sets `out` to true.
    OptionParser& flag(const std::string& name, bool& out, const std::string& help);
    // A value taken as it is; `meta` names it in the usage (FILE, DIR, ADDR).
    OptionParser& text(const std::string& name, std::string& out, const std::string& meta, const std::string& help);
    // A whole number from lo to hi.
    template <std::integral T>
    OptionParser& integer(const std::string& name, T& out, T lo, T hi, const std::string& meta,
                          const std::string& help) {
        value(name, {meta}, help, [&out, lo, hi](const std::vector<std::string>& v, std::string& why) {
            return readInteger(v[0], lo, hi, out, why);
        });
        rows_.back().range = std::to_string(lo) + " to " + std::to_string(hi);
        return *this;
    }
    // A number (a fraction allowed) from lo to hi.
    OptionParser& number(const std::string& name, double& out, double lo, double hi, const std::string& meta,
                         const std::string& help);
    // Several whole numbers after one option (--level C M K), each from lo to hi; `out` has one
    // place per name in `metas`.
    OptionParser& integers(const std::string& name, std::span<int> out, int lo, int hi,
                           const std::vector<std::string>& metas, const std::string& help);
    // A value read by `read` (a date, a URL); `meta` names it in the usage.
    OptionParser& custom(const std::string& name, const std::string& meta, const std::string& help, Reader read);
    // A value without an option name, taken in order (a file to read).
    OptionParser& positional(std::string& out, const std::string& meta, const std::string& help);
    // Every further value without an option name (the pictures of a sheet); the last positional.
    OptionParser& positionals(std::vector<std::string>& out, const std::string& meta, const std::string& help);
    // Makes the row added last one that must be given.
    OptionParser& required();
    // The manual page's section (1 commands, 6 games, 8 system administration; default 1) and
    // paragraphs of its own after the options, each under a heading ("FILES", "SIGNALS").
    OptionParser& manual(int section, std::vector<std::pair<std::string, std::string>> extra = {});

    // Reads the arguments (argv[0] is the program and is skipped); false with an error naming
    // the option at fault.
    bool parse(int argc, char** argv, std::string& error);
    bool parse(const std::vector<std::string>& args, std::string& error);

    // Whether the option (or positional, by its meta) was on the command line.
    bool given(const std::string& name) const;
    // --help or --help-man was given (printHelp prints the one asked for).
    bool helpAsked() const { return helpAsked_; }
    bool manAsked() const { return manAsked_; }

    // "usage: program [--a N] [--b] ..." wrapped under the program's name.
    std::string usage() const;
    // The summary, the usage and one line per row with its help and range.
    std::string help() const;
    // Prints "program: error" and the usage to standard error; returns the exit status 2.
    int fail(const std::string& error) const;
    // The manual page: the name and summary, the synopsis, each row with its help and range, then
    // the paragraphs given to manual().
    std::string manPage() const;
    // One page for a program of commands (hrd solve, hrd generate): each command's table is a
    // subsection; the section and paragraphs are the first table's.
    static std::string manPage(const std::string& program, const std::string& summary,
                               const std::vector<const OptionParser*>& commands);
    // Prints the help, or with --help-man the manual page, to standard output; returns 0.
    int printHelp() const;

    // The whole number `text` when it lies in lo..hi; else false with the reason.
    template <std::integral T>
    static bool readInteger(const std::string& text, T lo, T hi, T& out, std::string& why) {
        T v{};
        const char* end = text.data() + text.size();
        const auto [at, ec] = std::from_chars(text.data(), end, v);
        if (text.empty() || ec != std::errc() || at != end || v < lo || v > hi) {
            why = "needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not \"" +
                  text + "\"";
            return false;
        }
        out = v;
        return true;
    }

private:
    using Setter = std::function<bool(const std::vector<std::string>& values, std::string& why)>;
    struct Row {
        std::string name;                // "--port"; empty for a positional
        std::vector<std::string> metas;  // one per value; none for a flag
        std::string help;
        std::string range;               // shown in the help ("0 to 65535")
        Setter set;
        bool isRequired = false;
        bool seen = false;
        bool repeats = false;            // a positional that takes every further value
    };

    OptionParser& value(const std::string& name, std::vector<std::string> metas, const std::string& help, Setter set);
    std::string synopsis(const Row& r) const;
    std::string manBody(bool asCommand) const;
    std::string manExtra() const;

    std::string program_;
    std::string summary_;
    std::vector<Row> rows_;
    std::vector<Row> positionals_;
    bool lastWasPositional_ = false;  // which list required() marks
    bool helpAsked_ = false;
    bool manAsked_ = false;
    int manSection_ = 1;
    std::vector<std::pair<std::string, std::string>> manExtra_;
};

}  // namespace tarvo
