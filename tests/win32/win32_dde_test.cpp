#include "win32/win32_dde.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "scratch_folder.h"

namespace removecb {
namespace {

// The DDE server of the tests, another program as Program Manager is: it
// acknowledges "[ack]", answers "[late]" only after two seconds, refuses any
// other command, and gives its "Groups" item.
class TestServer {
 public:
  TestServer() {
    std::string command = test::ProgramFolder() + "dde_test_server.exe";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
      throw std::runtime_error("cannot start " + command);
    // Ready once it answers.
    for (int waited = 0; waited < 20000; waited += 50) {
      Win32DdeClient probe;
      probe.setLinkTopic("probe", "CBTEST|CBTEST");
      if (!probe.setLinkMode("probe", kLinkManual)) return;
      Sleep(50);
    }
    throw std::runtime_error("the DDE server does not answer");
  }
  ~TestServer() {
    Win32DdeClient last;
    last.setLinkTopic("quit", "CBTEST|CBTEST");
    if (!last.setLinkMode("quit", kLinkManual)) last.linkExecute("quit", "[quit]");
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

 private:
  PROCESS_INFORMATION process_{};
};

// The confirmation window's conversation with the test server, with a
// time-out of half a second.
class Win32DdeClientTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(dde.setLinkTopic("Removec1", "CBTEST|CBTEST"), kNoError);
    ASSERT_EQ(dde.setLinkMode("Removec1", kLinkManual), kNoError);
    ASSERT_EQ(dde.setLinkTimeout("Removec1", 5), kNoError);
  }

  TestServer server;
  Win32DdeClient dde;
};

TEST_F(Win32DdeClientTest, ExecutesAndRequestsInTheConversationOfTheWindowsTopic) {
  EXPECT_EQ(dde.linkExecute("Removec1", "[ack]"), kNoError);
  EXPECT_EQ(dde.linkExecute("Removec1", "[refuse]"), kDdeWontPerform);
  std::string groups;
  EXPECT_EQ(dde.linkRequest("Removec1", "Groups", groups), kNoError);
  EXPECT_EQ(groups, "Main\r\nCram-Box 2.2\r\n");
  EXPECT_EQ(dde.linkExecute("RemoveC2", "[ack]"), kDdeNoResponse) << "another window has no conversation";
  EXPECT_EQ(dde.setLinkMode("Removec1", kLinkNone), kNoError);
  EXPECT_EQ(dde.linkExecute("Removec1", "[ack]"), kDdeNoResponse) << "closed";
}

// In a conversation of its own: Wine answers the first command after a
// request at once, whatever the server does.
TEST_F(Win32DdeClientTest, AnAcknowledgementLaterThanTheTimeOutIsATimeOut) {
  EXPECT_EQ(dde.linkExecute("Removec1", "[late]"), kDdeTimeout) << "after half a second";
}

TEST(Win32DdeClient, NoServerOfTheTopicAnswers) {
  TestServer server;
  Win32DdeClient dde;
  for (const char* topic : {"CBTEST|OTHER", "NOBODY|CBTEST", "CBTEST", "|CBTEST", "CBTEST|"}) {
    ASSERT_EQ(dde.setLinkTopic("Removec1", topic), kNoError);
    EXPECT_EQ(dde.setLinkMode("Removec1", kLinkManual), kDdeNoResponse) << topic;
    EXPECT_EQ(dde.linkExecute("Removec1", "[ack]"), kDdeNoResponse) << topic;
  }
  EXPECT_EQ(dde.setLinkMode("Removec1", 1), kIllegalFunctionCall) << "only manual links";
}

}  // namespace
}  // namespace removecb
