// A configuration file saved while every file call fails in turn keeps its
// old bytes until the new ones are complete.
#include <gtest/gtest.h>

#include "gamedata/strings.h"
#include "platform/file_system.h"
#include "support/fault_loop.h"
#include "support/temp_folder.h"

namespace {

TEST(LineEditFaults, ASaveReplacesTheFileWholeOrNotAtAll) {
    TempFolder folder;
    const std::wstring path = folder.file(L"vehicles.ide");
    std::string before;
    // 20000 lines of about 35 bytes each make a file of roughly 700 KB.
    for (int i = 0; i < 20000; ++i) before += "400, landstal" + std::to_string(i) + ", landstal, car\r\n";
    Strings strings;
    // The first function writes the starting file. The second loads it, replaces one line and
    // saves with saveReplacing. The third checks the folder after each run, whether that run threw
    // or finished.
    failEveryCall([&] { writeWholeFile(path, before); },
                  [&] {
                      if (!strings.load(path)) throw Error("cannot load", strings.file().OpenError().message());
                      // The trailing comma matches only landstal7, not landstal70 through
                      // landstal79, so exactly one line is replaced.
                      if (!strings.search(SEARCH_LINE_STARTING_WITH, "400, landstal7,")) throw Error("no line");
                      strings.modify(LINE_REPLACE, "400, cheetah, cheetah, car");
                      strings.saveReplacing(path);
                  },
                  [&](const CaughtFailure& caught) {
                      const auto bytes = readWholeFile(path);
                      const std::string now(bytes.begin(), bytes.end());
                      if (caught.thrown) {
                          expectNamesTheReason(caught);
                          // A run that threw must name its reason and leave the file byte for byte
                          // as before.
                          EXPECT_TRUE(now == before) << "the file changed";
                      } else {
                          EXPECT_NE(now.find("400, cheetah, cheetah, car\r\n"), std::string::npos);
                          // A finished run has the new line in place, and no line starts with the
                          // replaced prefix any more.
                          EXPECT_EQ(now.find("400, landstal7,"), std::string::npos);
                      }
                      // Whatever happened, the folder holds only the one file, with no helper file
                      // left beside it.
                      EXPECT_EQ(platform::listDirectory(folder.path())->size(), 1u) << "a helper file was left";
                  });
}

}  // namespace
