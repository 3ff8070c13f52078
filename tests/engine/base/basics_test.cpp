// Random streams and the ordered map.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/base/random.h"

using namespace engine;

TEST(RandomTest, RangesAndDeterminism) {
    Random::Seed(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Value());
    Random::Seed(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Value(), first[i]);

    RandomStream s(7);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        int v = s.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
        float f = s.Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        float u = s.Value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
        float h = s.ValueBelowOne();
        ASSERT_GE(h, 0.f);
        ASSERT_LT(h, 1.f);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(s.Range(5, 5), 5);
    EXPECT_EQ(s.Range(5, 2), 5);
    EXPECT_EQ(s.Range(-3, -2), -3);
}

TEST(RandomTest, CosmeticDrawsDoNotMoveLogicDraws) {
    Random::Seed(9);
    float a = Random::Logic().Value();
    float b = Random::Logic().Value();
    Random::Seed(9);
    EXPECT_EQ(Random::Logic().Value(), a);
    for (int i = 0; i < 10; ++i) Random::Cosmetic().Value();
    EXPECT_EQ(Random::Logic().Value(), b);
}

TEST(OrderedMapTest, IteratesInInsertionOrderThroughErase) {
    OrderedMap<std::string, int> m;
    m["金币"] = 1;
    m["钻石"] = 2;
    m["体力"] = 3;
    m["金币"] += 10;
    EXPECT_FALSE(m.insert("钻石", 9));
    m.erase("钻石");
    m["肉块"] = 4;
    std::vector<std::string> keys;
    for (auto& [k, v] : m) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"金币", "体力", "肉块"}));
    EXPECT_EQ(m.at("金币"), 11);
    EXPECT_EQ(m.find("钻石"), m.end());
    EXPECT_EQ(m.find("肉块")->second, 4);
    // A view finds its key without a copy, and only the whole key.
    const std::string_view text = "体力值";
    EXPECT_EQ(m.find(text.substr(0, 6))->second, 3);
    EXPECT_EQ(m.find(text), m.end());
}

// The index stays right as it grows, after erases and in a copy, whatever the keys'
// hashes share (whole numbers a power of two apart).
TEST(OrderedMapTest, FindsEveryKeyThroughGrowthEraseAndCopy) {
    OrderedMap<int32_t, int32_t> m;
    for (int32_t i = 0; i < 3000; ++i) EXPECT_TRUE(m.insert(i * 1024, i));
    for (int32_t i = 0; i < 3000; i += 3) EXPECT_TRUE(m.erase(i * 1024));
    const OrderedMap<int32_t, int32_t> copy = m;
    for (int32_t i = 0; i < 3000; ++i) {
        const bool kept = i % 3 != 0;
        ASSERT_EQ(copy.contains(i * 1024), kept) << i;
        if (kept) {
            EXPECT_EQ(copy.at(i * 1024), i);
        }
    }
    EXPECT_EQ(copy.size(), 2000u);
    EXPECT_EQ(copy.begin()->second, 1);  // the order of insertion survives erases
    EXPECT_FALSE(m.insert(1024, 0));
    m.clear();
    EXPECT_FALSE(m.contains(1024));
    EXPECT_TRUE(m.insert(1024, 7));
    EXPECT_EQ(m.at(1024), 7);
}
