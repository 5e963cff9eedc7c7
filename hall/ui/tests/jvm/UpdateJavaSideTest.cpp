// The update dialog's services on the Java side: each one reaches its Java method with the dialog's
// paths, and the destination folder is built from the Java side's common path and package name.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hall/services/CUpdateLayer.h"
#include "testing/java/JavaSideFixture.h"

namespace {

// What the stand-in appends to the method's name in every text answer.
const std::string kSuffix = "|\xe4\xb8\xad\xe6\x96\x87\xf0\x9f\x98\x80";

class UpdateJavaSideTest : public testing_support::JavaSideFixture {};

TEST_F(UpdateJavaSideTest, DialogServicesReachJava) {
    const UpdatePlatform java = UpdatePlatform::javaSide();
    struct Case {
        std::function<void()> call;
        std::string log;
    } cases[] = {
        {[&] { EXPECT_TRUE(java.install("/d/pkg/download.apk")); }, "initallApk(/d/pkg/download.apk)"},
        {[&] { EXPECT_TRUE(java.copyOldPackage("/d/pkg/oldpackage.apk")); },
         "onCopyOldPackage(/d/pkg/oldpackage.apk)"},
        {[&] { EXPECT_TRUE(java.rename("/d/pkg/.gamedownload_offic.tem", "/d/pkg/download.apk")); },
         "rename(/d/pkg/.gamedownload_offic.tem,/d/pkg/download.apk)"},
        {[&] { java.patch("/d/o.apk", "/d/n.apk", "/d/p.patch"); }, "patch(/d/o.apk,/d/n.apk,/d/p.patch)"},
        {[&] {
             EXPECT_EQ(java.destinationFolder(),
                       "getCommonFilePath" + kSuffix + "/getCurrentPackageName" + kSuffix + "/");
         },
         "getCommonFilePath()\ngetCurrentPackageName()"},
    };
    for (const Case& c : cases) {
        c.call();
        std::string log = takeLog();
        while (!log.empty() && log.back() == '\n') log.pop_back();
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(UpdateJavaSideTest, NoFolderWithoutTheJavaSidesAnswers) {
    setMode(1);  // every text answer is null
    EXPECT_EQ(UpdatePlatform::javaSide().destinationFolder(), "");
}

}  // namespace
