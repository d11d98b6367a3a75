// Runs one scenario script through the game binary and checks its output.
//   scenario_check TARVO SCRIPT EXPECTED WORKDIR
// The game runs headless with a fresh user folder in WORKDIR, the clock at 2026-05-01T12:00:00
// and seed 1, offline (no cloud server); a first script line "# args: ..." adds arguments
// ("{work}" stands for WORKDIR).
// EXPECTED holds, one per line (blank lines and '#' comments skipped):
//   {json}        the next dump line must contain these members: objects are compared member by
//                 member (members not named are not checked), arrays and values exactly
//   exit N        the exit status (default 0)
//   error TEXT    standard error must contain TEXT

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

bool contains(const json& actual, const json& expected, const std::string& where, std::string& why) {
    if (expected.is_object()) {
        if (!actual.is_object()) {
            why = where + ": expected an object, got " + actual.dump();
            return false;
        }
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (!actual.contains(it.key())) {
                why = where + ": no member \"" + it.key() + "\"";
                return false;
            }
            if (!contains(actual[it.key()], it.value(), where + "." + it.key(), why)) return false;
        }
        return true;
    }
    if (actual != expected) {
        why = where + ": expected " + expected.dump() + ", got " + actual.dump();
        return false;
    }
    return true;
}

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) s.replace(pos, from.size(), to);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: scenario_check TARVO SCRIPT EXPECTED WORKDIR\n";
        return 2;
    }
    std::string tarvo = argv[1], script = argv[2], expectedFile = argv[3];
    std::filesystem::path work = argv[4];
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);

    std::string extra;
    {
        std::ifstream in(script);
        std::string first;
        std::getline(in, first);
        if (first.rfind("# args:", 0) == 0) extra = replaceAll(first.substr(7), "{work}", work.string());
    }

    std::vector<json> dumps;
    int wantExit = 0;
    std::vector<std::string> wantErrors;
    {
        std::ifstream in(expectedFile);
        if (!in) {
            std::cerr << "no expected file " << expectedFile << "\n";
            return 2;
        }
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            if (line.rfind("exit ", 0) == 0) {
                wantExit = std::stoi(line.substr(5));
            } else if (line.rfind("error ", 0) == 0) {
                wantErrors.push_back(line.substr(6));
            } else {
                dumps.push_back(json::parse(line));
            }
        }
    }

    auto errFile = work / "stderr.txt";
    std::string cmd = "'" + tarvo + "' --headless --user-dir '" + (work / "user").string() +
                      "' --offline --now 2026-05-01T12:00:00 --seed 1 " + extra + " --script '" + script + "' 2>'" +
                      errFile.string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        std::cerr << "cannot run " << tarvo << "\n";
        return 2;
    }
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = pclose(p);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::string err = readAll(errFile);

    bool ok = true;
    if (code != wantExit) {
        std::cerr << "exit status " << code << ", expected " << wantExit << "\n";
        ok = false;
    }
    for (const auto& e : wantErrors) {
        if (err.find(e) == std::string::npos) {
            std::cerr << "standard error lacks: " << e << "\n";
            ok = false;
        }
    }
    std::vector<std::string> lines;
    {
        std::istringstream in(out);
        std::string l;
        while (std::getline(in, l))
            if (!l.empty() && l[0] == '{') lines.push_back(l);
    }
    if (lines.size() != dumps.size()) {
        std::cerr << lines.size() << " dump lines, expected " << dumps.size() << "\n";
        ok = false;
    }
    for (size_t i = 0; i < dumps.size() && i < lines.size(); ++i) {
        std::string why;
        json actual;
        try {
            actual = json::parse(lines[i]);
        } catch (const std::exception& e) {
            std::cerr << "dump " << i + 1 << " is not JSON: " << e.what() << "\n";
            ok = false;
            continue;
        }
        if (!contains(actual, dumps[i], "dump " + std::to_string(i + 1), why)) {
            std::cerr << why << "\n";
            ok = false;
        }
    }
    if (!ok) std::cerr << "--- standard error of the game ---\n" << err;
    return ok ? 0 : 1;
}
