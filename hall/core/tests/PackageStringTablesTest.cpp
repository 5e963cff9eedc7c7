// The package's own string tables against the keys the program's code looks up: every key needs a
// text, and the text's conversions must take the arguments the code passes. The keys come from
// tools/string_keys.py, which reads the sources, so a key added to the code is checked without
// touching this test.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/hallctl/HallCoreFixture.h"

namespace {

struct KeyUse {
    std::string key;
    std::string args;  // "-" for a text shown as it is, else one letter per argument (see the tool)
    std::string where;
};

struct Scan {
    std::vector<KeyUse> uses;
    int status = -1;
    std::string errors;
};

Scan scanSources(const std::string& root, const std::string& errorFile) {
    Scan scan;
    const std::string command = std::string(HC_PYTHON) + " " HC_SOURCE_DIR "/tools/string_keys.py '" + root +
                                "' 2>'" + errorFile + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return scan;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    scan.status = pclose(pipe);
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        KeyUse use;
        std::getline(fields, use.key, '\t');
        std::getline(fields, use.args, '\t');
        std::getline(fields, use.where);
        scan.uses.push_back(use);
    }
    FILE* err = std::fopen(errorFile.c_str(), "rb");
    if (err) {
        while ((n = std::fread(buf, 1, sizeof buf, err)) > 0) scan.errors.append(buf, n);
        std::fclose(err);
    }
    return scan;
}

// What is wrong with the loaded table for one use; empty when nothing is.
std::string problemOf(const KeyUse& use) {
    const char* text = StringUtils::valueForKey(use.key.c_str(), nullptr);
    if (!text) return use.where + ": no text for " + use.key;
    if (!*text) return use.where + ": the text of " + use.key + " is empty";
    const std::string t = text;
    if (use.args == "-") {
        if (t.find('%') != std::string::npos)
            return use.where + ": " + use.key + " is shown as it is but its text holds a '%': " + t;
        return std::string();
    }
    if (use.args == "v") {
        // The value replaces the first %s or %d; any other '%' would be shown as it is.
        std::string rest = t;
        size_t at = rest.find("%s");
        if (at == std::string::npos) at = rest.find("%d");
        if (at != std::string::npos) rest.erase(at, 2);
        if (rest.find('%') != std::string::npos)
            return use.where + ": " + use.key + " takes at most one %s or %d: " + t;
        return std::string();
    }
    std::vector<FormatArg> args;
    for (char kind : use.args) {
        if (kind == 's')
            args.emplace_back("text");
        else if (kind == 'f')
            args.emplace_back(1.5);
        else
            args.emplace_back(7);
    }
    auto fits = [&t](const std::vector<FormatArg>& a) {
        std::string out;
        switch (a.size()) {  // SafeFormat takes an initializer list; the code passes at most six
            case 0:
                return SafeFormat::tryFormat(t.c_str(), {}, out);
            case 1:
                return SafeFormat::tryFormat(t.c_str(), {a[0]}, out);
            case 2:
                return SafeFormat::tryFormat(t.c_str(), {a[0], a[1]}, out);
            case 3:
                return SafeFormat::tryFormat(t.c_str(), {a[0], a[1], a[2]}, out);
            case 4:
                return SafeFormat::tryFormat(t.c_str(), {a[0], a[1], a[2], a[3]}, out);
            case 5:
                return SafeFormat::tryFormat(t.c_str(), {a[0], a[1], a[2], a[3], a[4]}, out);
            case 6:
                return SafeFormat::tryFormat(t.c_str(), {a[0], a[1], a[2], a[3], a[4], a[5]}, out);
            default:
                return false;
        }
    };
    if (args.size() > 6)
        return use.where + ": " + use.key + " is passed more arguments than this check knows";
    if (!fits(args))
        return use.where + ": the text of " + use.key + " does not take (" + use.args + "): " + t;
    // Every argument must be shown: with the last one left out the text must no longer fit.
    std::vector<FormatArg> fewer(args.begin(), args.end() - 1);
    if (fits(fewer)) return use.where + ": the text of " + use.key + " leaves out an argument: " + t;
    return std::string();
}

std::vector<std::string> problemsOf(const std::vector<KeyUse>& uses) {
    std::vector<std::string> problems;
    for (const KeyUse& use : uses) {
        std::string p = problemOf(use);
        if (!p.empty()) problems.push_back(p);
    }
    return problems;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

}  // namespace

// The package's tables, found the way the application finds them: through the start-up's search
// paths below the package root.
class PackageStringTables : public testing_support::HallPackageFixture {
protected:
    void loadPackageTables() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackageRoot(HC_SOURCE_DIR "/res/");
        files->setSearchPaths({"mhall", "game"});
        StringUtils::purgeStringUtils();
        ASSERT_NE(StringUtils::valueForKey("HLS_INFODIALOG_OK", nullptr), nullptr)
            << "hall_strings.xml not loaded";
        ASSERT_TRUE(StringUtils::loadString("lqdz_strings.xml"));
    }
};

TEST_F(PackageStringTables, EveryKeyTheCodeLooksUpHasATextThatTakesItsArguments) {
    loadPackageTables();
    const Scan scan = scanSources(HC_SOURCE_DIR, dir.file("scan_errors.txt"));
    ASSERT_EQ(scan.status, 0) << scan.errors;
    // The scan must see the code's keys at all: a few that the hall, the lobby and the game use.
    bool sawNotice = false, sawEvent = false, sawLobby = false;
    for (const KeyUse& use : scan.uses) {
        sawNotice = sawNotice || (use.key == "HLS_ENTERROOM_FORBIDDEN" && use.args == "iiiiii");
        sawEvent = sawEvent || use.key == "HALL_RECORD_EVENT_4";
        sawLobby = sawLobby || (use.key == "HLS_ROOM_SCORE_RANGE_LIMIT" && use.args == "ss");
    }
    EXPECT_TRUE(sawNotice && sawEvent && sawLobby) << scan.uses.size() << " uses found";
    EXPECT_EQ(joined(problemsOf(scan.uses)), "");
}

// The check itself, on a small source tree: a missing key, a text that does not take its arguments,
// one that drops an argument, a computed event number without its numbers, and a good use.
TEST_F(PackageStringTables, TheCheckReportsWhatIsMissingOrDoesNotFit) {
    ASSERT_TRUE(dir.write("tree/hall/core/A.cpp",
                          "void a(int first, const char* name) {\n"
                          "    show(text(\"HLS_T_PRESENT\"));\n"
                          "    show(text(\"HLS_T_ABSENT\"));\n"
                          "    SafeFormat::format(text(\"HLS_T_TWO\"), first, name);\n"
                          "    SafeFormat::format(StringUtils::getStringById(\"HLS_T_DROPS\"), 1, 2);\n"
                          "    HallInterface::recordHallEvent(12);\n"
                          "}\n"));
    ASSERT_TRUE(dir.write("tree/game/B.cpp", "void b(int t) { HallInterface::recordHallEvent(pick(t)); }\n"));
    ASSERT_TRUE(dir.write("tree/game/tests/C.cpp", "const char* k = \"HLS_ONLY_IN_A_TEST\";\n"));
    ASSERT_TRUE(dir.write("tree/hall/core/Event.cpp", "void e() { key(\"HALL_RECORD_EVENT_%d\"); }\n"));
    ASSERT_TRUE(dir.write("strings.xml",
                          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n"
                          "<string name=\"HLS_T_PRESENT\">plain</string>\n"
                          "<string name=\"HLS_T_TWO\">%d and %d</string>\n"
                          "<string name=\"HLS_T_DROPS\">only %d</string>\n"
                          "</resources>\n"));
    ASSERT_TRUE(StringUtils::loadString(dir.file("strings.xml").c_str()));

    const Scan scan = scanSources(dir.file("tree"), dir.file("scan_errors.txt"));
    EXPECT_NE(scan.status, 0);
    EXPECT_NE(scan.errors.find("game/B.cpp:1: recordHallEvent(pick(t))"), std::string::npos) << scan.errors;
    std::vector<std::string> keys;
    for (const KeyUse& use : scan.uses) keys.push_back(use.key + "(" + use.args + ")");
    EXPECT_EQ(keys, (std::vector<std::string>{"HLS_T_PRESENT(-)", "HLS_T_ABSENT(-)", "HLS_T_TWO(is)",
                                              "HLS_T_DROPS(ii)", "HALL_RECORD_EVENT_12(-)"}));
    const std::vector<std::string> problems = problemsOf(scan.uses);
    ASSERT_EQ(problems.size(), 4u) << joined(problems);
    EXPECT_EQ(problems[0], "hall/core/A.cpp:3: no text for HLS_T_ABSENT");
    EXPECT_NE(problems[1].find("HLS_T_TWO does not take (is)"), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("HLS_T_DROPS leaves out an argument"), std::string::npos) << problems[2];
    EXPECT_EQ(problems[3], "hall/core/Event.cpp:1: no text for HALL_RECORD_EVENT_12");
}
