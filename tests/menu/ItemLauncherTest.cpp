// What a RUN or INF item starts, without a window: the words given to the starter, nothing for an INF file that does not exist, and the words of a failed start.
#include <gtest/gtest.h>

#include <filesystem>

#include "menu/ItemLauncher.h"
#include "support/MenuFakes.h"
#include "support/TempDir.h"

namespace {

using qv::ItemAction;
using qv::menu::launchItem;

TEST(ItemLauncherTest, RunStartsItsWordsAndAFailedStartIsTold) {
    qv::test::FakeProcessStarter starter;
    EXPECT_FALSE(launchItem({ItemAction::Kind::Run, "setup.sh /q \"two words\""}, "", &starter));
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0], (std::vector<std::string>{"setup.sh", "/q", "two words"}));
    starter.failWith = qv::Failure::ofError(ENOENT);
    EXPECT_EQ(launchItem({ItemAction::Kind::Run, "gone.sh"}, "", &starter).value_or(""),
              "Could not start gone.sh: No such file or directory");
    EXPECT_FALSE(launchItem({ItemAction::Kind::Run, "setup.sh"}, "", nullptr)) << "no starter: nothing to tell";
}

TEST(ItemLauncherTest, AnInfFileThatDoesNotExistStartsNothing) {
    qv::test::TempDir dir;
    qv::test::ScopedCurrentDir here(dir.path());
    qv::test::FakeProcessStarter starter;
    EXPECT_FALSE(launchItem({ItemAction::Kind::Inf, "drivers\\none.inf"}, "/usr/bin/inst \"%1\"", &starter));
    EXPECT_TRUE(starter.started.empty());
    dir.write("drivers/setup.inf", "[Version]\n");
    EXPECT_FALSE(launchItem({ItemAction::Kind::Inf, "drivers\\setup.inf"}, "/usr/bin/inst \"%1\"", &starter));
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0][0], "/usr/bin/inst");
}
}  // namespace
