/*
 * Tests the sheet gateway from two sides. The request tests pass query maps straight to Handle, so
 * they check status and body without any network traffic. The port test starts real listeners and
 * compares the ports they were given. A separate test covers the text comparison on its own.
 */
#include "tools/SheetGatewayServer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/platform/Paths.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Game::Tools {
namespace {

using Query = std::multimap<std::string, std::string>;

// The one form that is answered with 200; the refusal cases start from it and spoil something. An
// empty "device" is accepted.
Query Request(const std::string& sheet, const std::string& pass) {
    return {{"ssid", "set"}, {"sheet", sheet}, {"pass", pass}, {"device", ""}, {"action", "GetData"}};
}

TEST(SheetGatewayServer, AnswersOnlyWellFormedRequestsWithTheRightPassword) {
    Engine::Testing::TempDir dir;
    ASSERT_TRUE(Engine::WriteFileAtomic(dir / "Cars.json", "[ {\"ClassId\": \"CAR_A\"} ]\n"));
    const SheetGatewayServer gateway(dir.Path(), "secret");

    const auto ok = gateway.Handle(Request("Cars", "secret"));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "[ {\"ClassId\": \"CAR_A\"} ]\n");  // the file as it stands

    Query noAction = Request("Cars", "secret");
    noAction.erase("action");
    Query twoSheets = Request("Cars", "secret");
    twoSheets.emplace("sheet", "Races");
    Query otherAction = Request("Cars", "secret");
    otherAction.find("action")->second = "SetData";
    struct Case {
        const char* what;
        Query query;
        int status;
    };
    // The password is judged before the rest: "../x" with a wrong password gives 403, while
    // "../Cars" with the right one gives 400. A caller without the password so learns nothing
    // about names.
    const Case cases[] = {
        {"wrong password", Request("Cars", "secreT"), 403},
        {"password prefix", Request("Cars", "secre"), 403},
        {"empty password", Request("Cars", ""), 403},
        {"wrong password and bad name: nothing is told", Request("../x", "nope"), 403},
        {"missing action", noAction, 400},
        {"repeated sheet", twoSheets, 400},
        {"other action", otherAction, 400},
        {"climbing name", Request("../Cars", "secret"), 400},
        {"name with a dot", Request("Cars.json", "secret"), 400},
        {"no such sheet", Request("Races", "secret"), 404},
    };
    for (const Case& c : cases) {
        const auto answer = gateway.Handle(c.query);
        EXPECT_EQ(answer.status, c.status) << c.what;
        // A refusal must not leak the sheet's content, yet must still say something.
        EXPECT_EQ(answer.body.find("CAR_A"), std::string::npos) << c.what;
        EXPECT_FALSE(answer.body.empty()) << c.what;
    }
    EXPECT_EQ(gateway.Handle(Request("Cars", "x")).body, "wrong password\n");
}

TEST(SheetGatewayServer, ConstantTimeEqualsComparesWholeTexts) {
    EXPECT_TRUE(ConstantTimeEquals("", ""));
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "ab"));
    EXPECT_FALSE(ConstantTimeEquals("", "a"));
    // The explicit length keeps the zero byte in the text. A comparison that stopped at the first
    // zero would take the two for equal.
    EXPECT_FALSE(ConstantTimeEquals(std::string("a\0", 2), "a"));
}

TEST(SheetGatewayServer, BindsTheLoopbackInterfaceOnAFreePort) {
    Engine::Testing::TempDir dir;
    SheetGatewayServer a(dir.Path(), ""), b(dir.Path(), "");
    std::string error;
    // Port 0 lets the system pick a free port, so the real number is known only from Port() after
    // Start.
    ASSERT_TRUE(a.Start(0, error)) << error;
    ASSERT_TRUE(b.Start(0, error)) << error;
    EXPECT_NE(a.Port(), b.Port());
    EXPECT_EQ(a.Url(), "http://127.0.0.1:" + std::to_string(a.Port()) + "/");
    // The port in use cannot be taken twice.
    SheetGatewayServer c(dir.Path(), "");
    // Must come before a.Stop(), while the port is still held.
    EXPECT_FALSE(c.Start(a.Port(), error));
    EXPECT_FALSE(error.empty());
    a.Stop();
    a.Stop();  // stopping twice is harmless
}

}  // namespace
}  // namespace Game::Tools
