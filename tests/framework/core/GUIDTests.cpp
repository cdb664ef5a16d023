/*
 * Treats the GUID wrapper as a plain value: it parses text in either case, prints lower case,
 * compares and hashes by the wrapped id, and throws on malformed text.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <unordered_set>

#include "framework/core/Utils/GUID.h"

using TessaroPlatform::Utils::GUID;

namespace {

TEST(GUIDTest, WrapsTheIdForTextEqualityAndHash) {
    EXPECT_TRUE(GUID().IsEmpty());
    const GUID parsed = "0F8FAD5B-D9CB-469F-A165-70867728950E";  // implicit, either case
    EXPECT_FALSE(parsed.IsEmpty());
    EXPECT_EQ(parsed.ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    const GUID fromId = parsed.Id;
    EXPECT_EQ(fromId, parsed);
    EXPECT_EQ(std::hash<GUID>()(fromId), std::hash<Engine::Guid>()(parsed.Id));
    EXPECT_EQ(GUID(std::string("00000000-0000-0000-0000-000000000000")), GUID());

    const GUID a = GUID::NewGuid();
    const GUID b = GUID::NewGuid();
    EXPECT_FALSE(a.IsEmpty());
    EXPECT_NE(a, b);
    // The list names a twice, so a size of 2 shows that equality and hash agree on duplicates.
    std::unordered_set<GUID> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);

    EXPECT_THROW(GUID("not-a-guid"), std::invalid_argument);
    EXPECT_THROW(GUID(""), std::invalid_argument);
}

}  // namespace
