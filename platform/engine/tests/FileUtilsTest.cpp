/*
 * Checks how FileUtils finds, reads, writes and removes files, using two temporary folders as
 * package root and writable folder. Reading goes through the search paths in order and then the
 * package root; writing resolves relative names against the writable folder and refuses those that
 * leave it. FileUtils is one shared instance, so the fixture sets its folders before each test and
 * clears them afterwards. Most checks plant files directly through the temporary folders, so the
 * result does not depend on the code under test alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/engine/services/FileUtils.h"
#include "testing/TempDir.h"

namespace {

using engine::FileUtils;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fu()->setPackageRoot(package_.path());
        fu()->setWritablePath(writable_.path());
        fu()->setSearchPaths({});
    }
    // Runs before the temporary folders are destroyed, so the shared instance does not keep paths
    // to folders that are gone.
    void TearDown() override {
        fu()->setSearchPaths({});
        fu()->setPackageRoot("");
        fu()->setWritablePath("");
    }
    static FileUtils* fu() { return FileUtils::getInstance(); }
    // path() ends with a slash, which is why the tests append relative names to it directly.
    testing_support::TempDir package_;
    testing_support::TempDir writable_;
};

TEST_F(FileUtilsTest, SearchPathsInOrderThenThePackageRoot) {
    // The same name is planted in several folders with different parents, so the path returned
    // tells which folder won.
    ASSERT_TRUE(package_.write("mhall/both.txt", "mhall"));
    ASSERT_TRUE(package_.write("game/both.txt", "game"));
    ASSERT_TRUE(package_.write("game/854x480/art.png", "small art"));
    ASSERT_TRUE(package_.write("root.txt", "root"));
    ASSERT_TRUE(package_.write("mhall/root.txt", "shadow"));
    ASSERT_TRUE(package_.write("mhall/folder/inner.txt", "x"));
    ASSERT_TRUE(writable_.write("extra/only.txt", "absolute search path"));
    // Entries work with and without a trailing slash, and "mhall/854x480", which does not exist,
    // is passed over. The lookup of art.png fails in the first three folders and ends in
    // "game/854x480/".
    fu()->setSearchPaths({"mhall", "game", "mhall/854x480", "game/854x480/"});

    struct Case {
        const char* name;
        std::string expected;  // relative to the package root unless empty
    };
    const Case cases[] = {
        {"both.txt", "mhall/both.txt"},
        {"art.png", "game/854x480/art.png"},
        {"root.txt", "mhall/root.txt"},  // a search path wins over the package root
        {"folder/inner.txt", "mhall/folder/inner.txt"},
        {"folder", ""},  // folders are not files
        {"missing.txt", ""},
    };
    for (const Case& c : cases) {
        // An expected miss must stay an empty string; prefixing it would turn it into the package
        // root itself.
        std::string want = c.expected.empty() ? std::string() : package_.path() + c.expected;
        EXPECT_EQ(want, fu()->fullPathForFilename(c.name)) << c.name;
    }

    // set replaces the list; add appends (here an absolute folder outside the package).
    fu()->setSearchPaths({"game"});
    EXPECT_EQ(package_.path() + "game/both.txt", fu()->fullPathForFilename("both.txt"));
    // "game" has no root.txt, so the lookup falls through to the package root. With "mhall" no
    // longer in the list, its copy does not hide this one.
    EXPECT_EQ(package_.path() + "root.txt", fu()->fullPathForFilename("root.txt"));
    fu()->addSearchPath(writable_.path() + "extra");
    EXPECT_EQ((std::vector<std::string>{"game", writable_.path() + "extra"}), fu()->getSearchPaths());
    EXPECT_EQ(writable_.path() + "extra/only.txt", fu()->fullPathForFilename("only.txt"));

    // Absolute paths are returned as given, present or not.
    EXPECT_EQ("/no/such/file", fu()->fullPathForFilename("/no/such/file"));

    // Without a package root, relative names never resolve against the current directory.
    fu()->setPackageRoot("");
    // With no root to attach it to, "." would mean the current directory. The test moves into a
    // folder that does hold cwd.txt, so a lookup there would succeed and be noticed.
    fu()->setSearchPaths({"."});
    ASSERT_TRUE(writable_.write("cwd.txt", "x"));
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    ASSERT_EQ(0, chdir(writable_.path().c_str()));
    EXPECT_EQ("", fu()->fullPathForFilename("cwd.txt"));
    EXPECT_FALSE(fu()->isFileExist("cwd.txt"));
    // The working directory belongs to the whole process and must be put back. The checks since
    // the first chdir are EXPECTs, which carry on after a failure, so this line is still reached.
    ASSERT_EQ(0, chdir(saved));
}

TEST_F(FileUtilsTest, WholeFileReadsDistinguishAbsentFromEmpty) {
    ASSERT_TRUE(package_.write("empty.bin", ""));
    // The length is given because the data contains zero bytes; without it the string would stop
    // at the first one.
    std::string binary("\x00\x01\xff\x00z", 5);
    ASSERT_TRUE(package_.write("data.bin", binary));

    // The old content must be gone after both a successful read of an empty file and a failed
    // read. Since both leave "", only the return value tells them apart.
    std::string out = "stale";
    EXPECT_TRUE(fu()->getFileData("empty.bin", out));
    EXPECT_EQ("", out);
    EXPECT_TRUE(fu()->isFileExist("empty.bin"));
    EXPECT_TRUE(fu()->getFileData(package_.path() + "data.bin", out));
    EXPECT_EQ(binary, out);
    EXPECT_EQ(binary, fu()->getStringFromFile("data.bin"));
    EXPECT_EQ(5u, fu()->getDataFromFile("data.bin").size());

    out = "stale";
    EXPECT_FALSE(fu()->getFileData("absent.bin", out));
    EXPECT_EQ("", out);
    EXPECT_FALSE(fu()->isFileExist("absent.bin"));
    EXPECT_TRUE(fu()->getDataFromFile("absent.bin").empty());
    EXPECT_EQ("", fu()->getStringFromFile(""));
}

TEST_F(FileUtilsTest, WritesGoUnderTheWritableFolder) {
    EXPECT_TRUE(fu()->createDirectory("a/b/c"));
    EXPECT_TRUE(fu()->createDirectory("a/b/c"));  // existing: still true
    EXPECT_TRUE(fu()->isDirectoryExist(writable_.path() + "a/b/c"));

    EXPECT_TRUE(fu()->writeFile("a/b/c/f.txt", "one"));
    // The absolute name reaches the same file as the relative one above, and the second write
    // replaces the content instead of adding to it.
    EXPECT_TRUE(fu()->writeFile(writable_.path() + "a/b/c/f.txt", "two"));
    EXPECT_EQ("two", writable_.read("a/b/c/f.txt"));
    // Writing does not create missing folders; that takes a createDirectory() call first.
    EXPECT_FALSE(fu()->writeFile("no/such/folder/f.txt", "x"));
    EXPECT_TRUE(fu()->removeFile("a/b/c/f.txt"));
    EXPECT_FALSE(fu()->removeFile("a/b/c/f.txt"));
    EXPECT_EQ("", writable_.read("a/b/c/f.txt"));

    ASSERT_TRUE(writable_.write("plain", "file"));
    EXPECT_FALSE(fu()->createDirectory("plain/sub"));  // a file stands in the way

    fu()->setWritablePath("");
    EXPECT_FALSE(fu()->writeFile("f.txt", "x"));  // no writable folder set
}

// Relative names stay inside the writable folder: a ".." that climbs out is refused for every
// writing operation, one that stays inside is allowed.
TEST_F(FileUtilsTest, RelativePathsThatClimbOutOfTheWritableFolderAreRefused) {
    ASSERT_TRUE(writable_.write("inner/keep", "k"));
    ASSERT_TRUE(writable_.write("victim", "v"));
    // The writable folder is moved one level down, so a path that climbs out still lands inside
    // the temporary folder, where the test can look for it.
    fu()->setWritablePath(writable_.path() + "inner");
    ASSERT_TRUE(fu()->createDirectory("a/b"));
    struct Case {
        const char* path;
        bool inside;
    };
    // What counts is the depth along the way, not whether ".." occurs. "a/../f1" goes down one and
    // back to 0, so it stays inside; "a/../../f6" goes 1, 0, -1 and is refused. Empty parts and
    // "." do not change the depth, so "a/..//../f9" is refused too.
    const Case cases[] = {
        {"a/../f1", true},  {"a/b/../../f2", true}, {"./a/./f3", true},    {"a//b/../f4", true},
        {"..", false},      {"../f5", false},       {"a/../../f6", false}, {"a/b/../../../f7", false},
        {"./../f8", false}, {"a/..//../f9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fu()->writeFile(c.path, "x"), c.inside);
        // For the paths that stay inside, a successful removal also proves that the write created
        // the file.
        EXPECT_EQ(fu()->removeFile(c.path), c.inside);
    }
    // Nothing appeared beside the writable folder, and what lies there stays.
    for (const char* name : {"f5", "f6", "f7", "f8", "f9"}) EXPECT_EQ(writable_.read(name), "") << name;
    EXPECT_FALSE(fu()->removeFile("../victim"));
    EXPECT_FALSE(fu()->writeFile("a/../../victim", "overwritten"));
    EXPECT_EQ(writable_.read("victim"), "v");
    EXPECT_FALSE(fu()->createDirectory("../outside"));
    EXPECT_FALSE(fu()->isDirectoryExist(writable_.path() + "outside"));
    // The folder does exist, but a relative name that climbs out is refused here as well, even
    // though nothing would be written.
    EXPECT_FALSE(fu()->isDirectoryExist("../inner"));
    // Absolute paths are the caller's own choice and stay as they are.
    EXPECT_TRUE(fu()->writeFile(writable_.path() + "inner/../abs", "a"));
    EXPECT_EQ(writable_.read("abs"), "a");
}

TEST_F(FileUtilsTest, InterruptedWriteTemporariesAreRemovedAndNothingElse) {
    ASSERT_TRUE(fu()->writeFile("state.json", "{}"));
    // A temporary is the file's own name, then ".tmp", then exactly six characters.
    const std::vector<std::string> left = {"state.json.tmpAb12Cd", "state.json.tmpzzzzzz"};
    const std::vector<std::string> kept = {
        "state.json",           // the file itself
        "state.json.tmp",       // not a temporary name of ours
        "state.json.tmpABCDE",  // five characters
        "state.json.tmpABCDEFG",
        "other.json.tmpAb12Cd",  // another file's
        "xstate.json.tmpAb12Cd",
    };
    for (const std::string& n : left) ASSERT_TRUE(writable_.write(n, "partial"));
    for (const std::string& n : kept) ASSERT_TRUE(writable_.write(n, "keep"));
    // "Folder" has six letters, so this name fits the pattern in full; only its being a directory
    // keeps it.
    ASSERT_TRUE(fu()->createDirectory("state.json.tmpFolder"));  // not a file

    EXPECT_EQ(fu()->removeTemporariesOf("state.json"), 2);
    for (const std::string& n : left) EXPECT_FALSE(fu()->isFileExist(writable_.file(n))) << n;
    for (const std::string& n : kept) EXPECT_TRUE(fu()->isFileExist(writable_.file(n))) << n;
    EXPECT_TRUE(fu()->isDirectoryExist(writable_.file("state.json.tmpFolder")));
    // The absolute form of the name is accepted too. It gives 0 because the call above already
    // removed both files, and a missing folder likewise counts as nothing to remove.
    EXPECT_EQ(fu()->removeTemporariesOf(writable_.file("state.json")), 0);
    EXPECT_EQ(fu()->removeTemporariesOf(writable_.file("missing/state.json")), 0);
}

}  // namespace
