// The access key: a function of the serial number and the secret, never 0.
#include <gtest/gtest.h>

#include <set>

#include "device/AccessKey.h"

namespace {

TEST(AccessKey, DependsOnSerialAndSecretAndNeverCloses)
{
    EXPECT_EQ(AccessKeyFromSerial(1234, kDefaultAccessKeySecret), AccessKeyFromSerial(1234, kDefaultAccessKeySecret));
    EXPECT_NE(AccessKeyFromSerial(1234, "one secret"), AccessKeyFromSerial(1234, "another secret"));
    std::set<std::uint16_t> keys;
    for (unsigned serial = 0; serial <= 0xFFFF; ++serial) {
        const std::uint16_t key = AccessKeyFromSerial(static_cast<std::uint16_t>(serial), kDefaultAccessKeySecret);
        ASSERT_NE(key, 0) << serial;
        keys.insert(key);
    }
    // A keyed hash spreads the serial numbers over most of the 16-bit space.
    EXPECT_GT(keys.size(), 38000u);
}

TEST(AccessKey, LongSecretsAreUsedWhole)
{
    const std::string longSecret(200, 'x');
    std::string otherLong = longSecret;
    otherLong.back() = 'y';
    EXPECT_NE(AccessKeyFromSerial(77, longSecret), AccessKeyFromSerial(77, otherLong));
}

} // namespace
