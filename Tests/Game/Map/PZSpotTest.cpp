/*
 * Checks how spots fill themselves from tinyxml2 elements parsed from inline text. The first test
 * passes a root element to PZSpotList and looks at the spots it built: costs, type and the free
 * flag are members, other values are looked up in params by wide-string key. The second test loads
 * one PZSpot directly with numbers that no int can hold.
 */
#include "Game/Map/PZSpot.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <limits>

namespace
{
TEST(PZSpotTest, SpotsReadTheirCostsTypeAndParametersFromTheirChildren)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse("<spots>"
                             "<note/>"
                             "<spot x='896' y='563.5'><p name='cost_gold' value='120.9'/><p name='type' value='2'/>"
                             "<p name='radius_mult' value='1.5'/><p name='radius_mult' value='2'/></spot>"
                             "<other><q name='cost_real' value='5'/><q name='damage_mult' value='abc'/></other>"
                             "<spot/>"
                             "</spots>"),
              tinyxml2::XML_SUCCESS);
    zv::PZSpotList list;
    // The note element before the first spot is skipped, while other is taken despite its name,
    // and its q children are read like p children.
    list.loadFromXML(*document.RootElement());
    // From the first `spot` on, every element is a spot.
    ASSERT_EQ(list.spots.size(), 3u);
    const zv::PZSpot& first = *list.spots[0];
    EXPECT_EQ(first.x, 896.0f);
    EXPECT_EQ(first.y, 563.5f);
    // The fraction is cut off, not rounded: 120.9 gives 120.
    EXPECT_EQ(first.costGold, 120);
    EXPECT_EQ(first.type, 2);
    EXPECT_FALSE(first.free);
    EXPECT_EQ(first.params.getFloat(L"radius_mult"), 2.0f); // the later one
    EXPECT_EQ(first.params.getString(L"radius_mult"), L"2");
    EXPECT_EQ(first.params.getFloat(L"income_mult"), 0.0f);
    EXPECT_EQ(first.params.getString(L"income_mult"), L"");

    const zv::PZSpot& gems = *list.spots[1];
    EXPECT_EQ(gems.costReal, 5);
    EXPECT_EQ(gems.x, 0.0f);
    EXPECT_FALSE(gems.free);
    EXPECT_EQ(gems.params.getFloat(L"damage_mult"), 0.0f);
    // A spot without children has no cost and is free, while a cost_real of 5 with no cost_gold
    // left the one before it not free.
    EXPECT_TRUE(list.spots[2]->free);
}

// Found by fuzzing: costs and types beyond an int overflowed it.
TEST(PZSpotTest, CostsAndTypesBeyondAnIntAreHeldToItsRange)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse("<spot><p name='cost_gold' value='1e30'/><p name='cost_real' value='-1e30'/>"
                             "<p name='type' value='nan'/></spot>"),
              tinyxml2::XML_SUCCESS);
    zv::PZSpot spot;
    spot.loadFromXML(*document.RootElement());
    // A number too large either way ends at the nearer limit of int, while nan has no nearer limit
    // and becomes 0.
    EXPECT_EQ(spot.costGold, std::numeric_limits<int>::max());
    EXPECT_EQ(spot.costReal, std::numeric_limits<int>::min());
    EXPECT_EQ(spot.type, 0);
    EXPECT_FALSE(spot.free);
}
}
