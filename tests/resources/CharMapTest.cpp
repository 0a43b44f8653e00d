// Every character map holds every character the game prints through it. The characters come
// from the game's own sources: each text handed to a digit label (a layout's LabelAtlas, or a
// VXLabelAtlas the code makes) is traced back to the format that wrote it, in the same function
// or, for a helper handed the text, at the helper's callers; a format's conversions print digits,
// and a minus sign when the value can be below zero, its other characters print as they are.
// The game's own counts never are, but a value the preferences store hands back can be: a
// server's redeem award may take a balance or a count below zero. The maps are read back from
// the generated files, and each character needed must have a cell with ink.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BundleSupport.h"
#include "ResLayoutTable.h"

namespace {

// The source tree this build was configured from, as its cache records it.
std::string sourceRoot() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    std::string build(path);
    build.erase(build.rfind('/'));   // bin
    build.erase(build.rfind('/'));   // the build folder
    std::ifstream cache(build + "/CMakeCache.txt");
    std::string line;
    const std::string key = "Vexa_SOURCE_DIR:STATIC=";
    while (std::getline(cache, line)) {
        if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
    }
    return "";
}

void sourcesUnder(const std::string& folder, std::vector<std::string>* out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            sourcesUnder(path, out);
        } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0) {
            out->push_back(path);
        }
    }
    closedir(dir);
}

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The arguments of the call whose '(' is at `open` in `text`, split at its own commas.
std::vector<std::string> arguments(const std::string& text, size_t open) {
    std::vector<std::string> args(1);
    int depth = 0;
    bool quoted = false;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\' && i + 1 < text.size()) {
                args.back() += c;
                args.back() += text[++i];
                continue;
            }
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth-- == 0) break;
        } else if (c == ',' && depth == 0) {
            args.emplace_back();
            continue;
        }
        args.back() += c;
    }
    for (std::string& a : args) {
        a.erase(0, a.find_first_not_of(" \t"));
        a.erase(a.find_last_not_of(" \t") + 1);
    }
    return args;
}

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The '(' of each call of `name` (a whole identifier, then blanks, then '(') in `line`.
std::vector<size_t> callsOf(const std::string& line, const std::string& name) {
    std::vector<size_t> opens;
    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
        if (at > 0 && identifierChar(line[at - 1])) continue;
        size_t i = at + name.size();
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i < line.size() && line[i] == '(') opens.push_back(i);
    }
    return opens;
}

// The identifier that ends right before `end` (blanks and "->" skipped).
std::string identifierBefore(const std::string& line, size_t end) {
    while (end > 0 && line[end - 1] == ' ') --end;
    if (end >= 2 && line.compare(end - 2, 2, "->") == 0) end -= 2;
    while (end > 0 && line[end - 1] == ' ') --end;
    size_t start = end;
    while (start > 0 && identifierChar(line[start - 1])) --start;
    return line.substr(start, end - start);
}

// A string literal's characters ("" when `arg` is not a literal).
bool literal(const std::string& arg, std::string* text) {
    if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') return false;
    text->clear();
    for (size_t i = 1; i + 1 < arg.size(); ++i) {
        if (arg[i] == '\\' && i + 2 < arg.size()) {
            ++i;
            *text += arg[i] == 'n' ? '\n' : arg[i];
        } else {
            *text += arg[i];
        }
    }
    return true;
}

// What a printf format can print: conversions of integers print digits, and "%d" and "%i" a
// minus sign when `negative` says the value converted (by its place among the conversions) can
// be below zero; "%%" a '%'. Anything else ("%s", "%c", "%f") prints what no table can tell and is
// reported.
std::string printable(const std::string& format, const std::function<bool(size_t)>& negative, std::string* unknown) {
    std::string chars;
    size_t values = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            chars += format[i];
            continue;
        }
        size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0123456789.lhjzt", format[j])) ++j;
        if (j >= format.size()) break;
        const char conv = format[j];
        if (conv == '%') {
            chars += '%';
        } else if (conv == 'd' || conv == 'i' || conv == 'u') {
            chars += "0123456789";
            if (conv != 'u' && negative(values)) chars += '-';
            ++values;
        } else {
            *unknown += format.substr(i, j - i + 1);
        }
        i = j;
    }
    return chars;
}

struct Printed {
    std::string where;  // file:line
    std::string chars;  // "" when it could not be traced
    std::string map;    // "" for the layouts' digit labels, else the image file of a VXLabelAtlas
    int start = 0;      // that atlas' first character
    int cellW = 0;
};

class SourceScan {
public:
    explicit SourceScan(const std::string& path) : m_path(path), m_lines(linesOf(path)) {}

    // Every text this file hands to a digit label.
    void collect(std::vector<Printed>* out) {
        // The VXLabelAtlas pointers of the file (a "setString" on anything else is no digit label).
        std::set<std::string> codeAtlases;
        for (const std::string& l : m_lines) {
            for (size_t at = l.find("VXLabelAtlas"); at != std::string::npos; at = l.find("VXLabelAtlas", at + 1)) {
                size_t i = at + std::strlen("VXLabelAtlas");
                while (i < l.size() && (l[i] == ' ' || l[i] == '*')) ++i;
                size_t end = i;
                while (end < l.size() && identifierChar(l[end])) ++end;
                if (end > i && l.find('*', at) < i) codeAtlases.insert(l.substr(i, end - i));
            }
        }
        Printed made;  // the VXLabelAtlas this file makes, if any
        for (size_t n = 0; n < m_lines.size(); ++n) {
            for (size_t open : callsOf(m_lines[n], "VXLabelAtlas::create")) {
                const std::vector<std::string> args = arguments(m_lines[n], open);
                std::string initial;
                if (args.size() == 5 && literal(args[0], &initial) && literal(args[1], &made.map)) {
                    made.cellW = std::atoi(args[2].c_str());
                    made.start = std::atoi(args[4].c_str());
                    made.where = where(n);
                    made.chars = initial;
                    out->push_back(made);
                }
            }
        }
        for (size_t n = 0; n < m_lines.size(); ++n) {
            const std::string& l = m_lines[n];
            std::vector<std::pair<size_t, bool>> calls;  // '(' and whether through a VXLabelAtlas
            for (size_t open : callsOf(l, "setStringValue")) calls.push_back({open, false});
            for (size_t open : callsOf(l, "setString")) {
                if (codeAtlases.count(identifierBefore(l, l.rfind("setString", open)))) calls.push_back({open, true});
            }
            for (const auto& call : calls) {
                Printed p;
                p.where = where(n);
                if (call.second) {
                    p.map = made.map;
                    p.start = made.start;
                    p.cellW = made.cellW;
                    if (p.map.empty()) p.where += " (a VXLabelAtlas this file does not make)";
                }
                const std::vector<std::string> args = arguments(l, call.first);
                std::string unknown;
                p.chars = trace(args.empty() ? "" : args[0], n, 0, &unknown);
                if (!unknown.empty()) {
                    p.where += " prints" + unknown;
                    p.chars.clear();
                }
                out->push_back(p);
            }
        }
    }

private:
    std::string where(size_t n) const { return m_path.substr(m_path.rfind("Classes/")) + ":" + std::to_string(n + 1); }

    // The first line of the function holding line `n`: a line that starts in the first column.
    size_t functionStart(size_t n) const {
        while (n > 0 && (m_lines[n].empty() || std::isspace(static_cast<unsigned char>(m_lines[n][0])) ||
                         m_lines[n][0] == '}' || m_lines[n][0] == '/' || m_lines[n][0] == '#')) {
            --n;
        }
        return n;
    }

    // What `arg`, handed over at line `n`, holds: a literal, or the format last written into it
    // before in the same function, or what the callers of that function hand it.
    std::string trace(const std::string& arg, size_t n, int depth, std::string* unknown) const {
        std::string text;
        if (literal(arg, &text)) return text;
        const size_t start = functionStart(n);
        for (size_t k = n + 1; k-- > start;) {
            for (const char* writer : {"snprintf", "sprintf"}) {
                for (size_t open : callsOf(m_lines[k], writer)) {
                    const std::vector<std::string> args = arguments(m_lines[k], open);
                    if (args.empty() || args[0] != arg) continue;
                    const size_t at = std::strcmp(writer, "snprintf") == 0 ? 2 : 1;
                    std::string format;
                    if (args.size() > at && literal(args[at], &format)) {
                        const auto negative = [&](size_t value) {
                            return args.size() > at + 1 + value && mayBeNegative(args[at + 1 + value], k, 0);
                        };
                        return printable(format, negative, unknown);
                    }
                    *unknown += " a format that is not a literal (" + where(k) + ")";
                    return "";
                }
            }
        }
        // A parameter: follow the function's callers in this file.
        const std::string& header = m_lines[start];
        const size_t open = header.find('(');
        if (depth < 2 && open != std::string::npos) {
            const std::string function = identifierBefore(header, open);
            const std::vector<std::string> params = arguments(header, open);
            int index = -1;
            for (size_t i = 0; i < params.size(); ++i) {
                const std::string& p = params[i];
                if (p.size() > arg.size() && p.compare(p.size() - arg.size(), arg.size(), arg) == 0 &&
                    !identifierChar(p[p.size() - arg.size() - 1])) {
                    index = static_cast<int>(i);
                }
            }
            if (index >= 0 && !function.empty()) {
                std::string all;
                bool any = false;
                for (size_t k = 0; k < m_lines.size(); ++k) {
                    if (k == start) continue;
                    for (size_t call : callsOf(m_lines[k], function)) {
                        const std::vector<std::string> args = arguments(m_lines[k], call);
                        if (static_cast<int>(args.size()) <= index) continue;
                        all += trace(args[static_cast<size_t>(index)], k, depth + 1, unknown);
                        any = true;
                    }
                }
                if (any) return all;
            }
        }
        *unknown += " a text not traced to its format (\"" + arg + "\")";
        return "";
    }

    // Whether the value `expr`, used at line `n`, can be below zero: it is read from the
    // preferences store, or it is a local last set from such a value, or a parameter that a
    // caller in this file hands such a value or that no caller in this file hands anything (it may
    // come from anywhere). Members, globals and what the code computes are the game's own counts.
    bool mayBeNegative(const std::string& expr, size_t n, int depth) const {
        static const char* const kSavedReads[] = {"getIntegerForKey", "getCurrentHealthNumber", "getCurrentGoldNumber",
                                                  "getCurrentDiamondNumber", "savedInt", "savedSum"};
        for (const char* read : kSavedReads) {
            if (!callsOf(expr, read).empty()) return true;
        }
        if (expr.empty() || !std::all_of(expr.begin(), expr.end(), identifierChar) || depth > 2) return false;
        const size_t start = functionStart(n);
        for (size_t k = n; k-- > start;) {
            const std::string& l = m_lines[k];
            for (size_t at = l.find(expr); at != std::string::npos; at = l.find(expr, at + 1)) {
                size_t i = at + expr.size();
                if ((at > 0 && identifierChar(l[at - 1])) || (i < l.size() && identifierChar(l[i]))) continue;
                while (i < l.size() && l[i] == ' ') ++i;
                if (i + 1 < l.size() && l[i] == '=' && l[i + 1] != '=') {
                    return mayBeNegative(trimmed(l.substr(i + 1, l.find(';', i) - i - 1)), k, depth + 1);
                }
            }
        }
        const std::string& header = m_lines[start];
        const size_t open = header.find('(');
        if (open == std::string::npos) return false;
        const std::vector<std::string> params = arguments(header, open);
        for (size_t index = 0; index < params.size(); ++index) {
            const std::string& p = params[index];
            if (p.size() <= expr.size() || p.compare(p.size() - expr.size(), expr.size(), expr) != 0 ||
                identifierChar(p[p.size() - expr.size() - 1])) {
                continue;
            }
            const std::string function = identifierBefore(header, open);
            bool called = false;
            for (size_t k = 0; k < m_lines.size(); ++k) {
                if (k == start) continue;
                for (size_t call : callsOf(m_lines[k], function)) {
                    const std::vector<std::string> args = arguments(m_lines[k], call);
                    if (args.size() <= index) continue;
                    called = true;
                    if (mayBeNegative(args[index], k, depth + 1)) return true;
                }
            }
            return !called;
        }
        return false;
    }

    static std::string trimmed(std::string s) {
        s.erase(0, s.find_first_not_of(" \t"));
        s.erase(s.find_last_not_of(" \t") + 1);
        return s;
    }

    std::string m_path;
    std::vector<std::string> m_lines;
};

// The characters of a map with ink in their cells, from its image.
std::string inkedCharacters(const std::string& png, int cellW, int start) {
    const bundletest::Pixels image = bundletest::decodePng(png);
    std::string chars;
    for (int cell = 0; cellW > 0 && (cell + 1) * cellW <= image.w; ++cell) {
        int inked = 0;
        for (int y = 0; y < image.h; ++y) {
            for (int x = cell * cellW; x < (cell + 1) * cellW; ++x) inked += image.at(x, y)[3] > 128;
        }
        if (inked >= 4) chars += static_cast<char>(start + cell);
    }
    return chars;
}

TEST(CharMaps, HoldEveryCharacterTheGamePrintsThroughThem) {
    const std::string root = sourceRoot();
    ASSERT_FALSE(root.empty()) << "the build's cache names no source folder";
    std::vector<std::string> sources;
    sourcesUnder(root + "/Classes", &sources);
    ASSERT_FALSE(sources.empty()) << "no game sources under " << root << "/Classes";
    std::vector<Printed> printed;
    for (const std::string& path : sources) SourceScan(path).collect(&printed);

    vexa::testkit::TempDirs dirs;
    resgen::ResBundle bundle(dirs.bundle());
    resgen::writeMenuArt(bundle);
    resgen::writeLayouts(bundle);
    // The layouts' two digit maps, as the layouts name them.
    std::map<std::string, std::string> inked;
    for (const char* map : {resgen::kDigitMapFile, resgen::kInkDigitMapFile}) {
        inked[map] = inkedCharacters(vexa::testkit::TempDirs::read(dirs.bundle() + "Interface/" + map), resgen::kDigitCellW,
                                     resgen::kDigitMapChars[0]);
    }
    bool countdown = false, levelFigures = false, sign = false;
    for (const Printed& p : printed) {
        EXPECT_FALSE(p.chars.empty()) << p.where << ": cannot tell what it prints";
        if (p.map.empty()) {
            countdown = countdown || p.chars.find(':') != std::string::npos;
            sign = sign || p.chars.find('-') != std::string::npos;
            for (const auto& map : inked) {
                for (char c : p.chars) {
                    EXPECT_NE(map.second.find(c), std::string::npos) << p.where << " prints '" << c << "', which " << map.first
                                                                     << " lacks (it holds \"" << map.second << "\")";
                }
            }
        } else {
            levelFigures = levelFigures || p.chars.find('/') != std::string::npos;
            const std::string held = inkedCharacters(vexa::testkit::TempDirs::read(dirs.bundle() + p.map), p.cellW, p.start);
            for (char c : p.chars) {
                EXPECT_NE(held.find(c), std::string::npos) << p.where << " prints '" << c << "', which " << p.map
                                                           << " lacks (it holds \"" << held << "\")";
            }
        }
    }
    // The scan reached the texts it is for: the header's life countdown ("%d:%02d"), its saved
    // balances, which may be below zero, and the role screen's level figures ("%d/%d" on a
    // VXLabelAtlas of its own).
    EXPECT_TRUE(countdown) << "no digit label printing ':' found";
    EXPECT_TRUE(sign) << "no digit label printing a saved value, and so '-', found";
    EXPECT_TRUE(levelFigures) << "no VXLabelAtlas printing '/' found";
    // The layouts' own texts of their digit labels, too.
    for (const resgen::UiLayoutPlan& plan : resgen::uiLayouts()) {
        resgen::forEachWidget(plan, [&](const resgen::UiWidget& w) {
            if (w.kind != resgen::UiKind::Atlas) return;
            const std::string& map = inked[w.inkDigits ? resgen::kInkDigitMapFile : resgen::kDigitMapFile];
            for (char c : w.caption + w.longest) {
                EXPECT_NE(map.find(c), std::string::npos) << plan.path << " " << w.name << " shows '" << c << "'";
            }
        });
    }
}

}  // namespace
