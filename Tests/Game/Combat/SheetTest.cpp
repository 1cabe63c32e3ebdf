/*
 * Checks how sheet text turns into game data. Semicolon-separated lines first become XML rows with
 * one attribute per column, and the prototype store then builds its records from those rows; spell
 * sheets skip the XML and are parsed straight into rows. The tests look at both stages, because
 * some rules belong to the text (commas, blanks, line ends) and others to the reading of the
 * attributes (flags, colours, defaults). Warnings are checked through a captured log, and the
 * shared resources are emptied after tests that load prototypes.
 */
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZSpellSheet.h"
#include "Game/Combat/SheetReader.h"
#include "Game/Content/PZResources.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <string>

namespace
{
// One sheet read the way the battlefield reads its three: the rows as XML
// under `units`, the prototypes built from them.
struct Loaded
{
    explicit Loaded(const std::string& unitsSheet)
    {
        tinyxml2::XMLElement* data = document.NewElement("data");
        // The document owns what it creates; inserting links the element into the tree that `row`
        // walks and the store reads.
        document.InsertEndChild(data);
        units = document.NewElement("units");
        data->InsertEndChild(units);
        zv::appendSheetRows(unitsSheet, L"units", units, document);
        store.loadFromXML(*data);
    }

    const tinyxml2::XMLElement* row(int index) const
    {
        // Counts top-level rows only: a row placed under its parent is not a sibling and is passed
        // over.
        const tinyxml2::XMLElement* element = units->FirstChildElement();
        for (int i = 0; element && i < index; ++i)
            element = element->NextSiblingElement();
        return element;
    }
    std::string text(int index, const char* name) const
    {
        const tinyxml2::XMLElement* element = row(index);
        const char* value = element ? element->Attribute(name) : nullptr;
        // A missing attribute reads as "(none)", so that it can be told from one that is present
        // but empty.
        return value ? value : "(none)";
    }

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* units = nullptr;
    zv::PZProtoStore store;
};

TEST(SheetTest, SheetsBecomeRowsAndPrototypes)
{
    // Lines left by an earlier test could otherwise satisfy the checks for a message.
    test::LogCapture::Clear();
    struct Case
    {
        const char* label;
        const char* sheet;
        std::function<void(const Loaded&)> check;
    };
    const Case cases[] = {
        {"a comma is a decimal point in data lines only", "id;sp,eed;speed;psd\n10;x,y;1,5;abc\n",
         [](const Loaded& l) {
             EXPECT_EQ(l.text(0, "id"), "10");
             EXPECT_EQ(l.text(0, "speed"), "1.5");
             EXPECT_EQ(l.text(0, "psd"), "abc");
             // The header keeps its comma in the name, while the comma in the value becomes a
             // point even in plain text.
             EXPECT_EQ(l.text(0, "sp,eed"), "x.y");
             EXPECT_FLOAT_EQ(l.store.findById(10)->speed, 1.5f);
         }},
        {"an empty field keeps its column", "id;r;cost\n5;;2\n",
         [](const Loaded& l) {
             // The attribute exists but is empty, and the number read from it is 0; the 2 after it
             // still lands in `cost`.
             EXPECT_EQ(l.text(0, "r"), "");
             EXPECT_EQ(l.store.findById(5)->r, 0.0f);
             EXPECT_EQ(l.store.findById(5)->cost, 2.0f);
         }},
        {"blanks and tabs around fields go, blank lines are skipped", "\n  id ; cost \n\n \t \n 4 ;\t3 \n",
         [](const Loaded& l) {
             EXPECT_EQ(l.text(0, "id"), "4");
             EXPECT_EQ(l.text(0, "cost"), "3");
             EXPECT_EQ(l.row(1), nullptr);
         }},
        {"a row goes under the earlier top-level row its parent names", "id;parent;levelid\n7;-1;0\n8;7;1\n9;;0\n",
         [](const Loaded& l) {
             // Two, not three: row 8 hangs under row 7 and is not listed at the top.
             ASSERT_EQ(l.store.protos().size(), 2u);
             const zv::PZProto* type = l.store.findById(7);
             ASSERT_EQ(type->children.size(), 1u);
             EXPECT_EQ(type->children[0]->id, 8);
             EXPECT_EQ(type->children[0]->levelid, 1);
             EXPECT_EQ(l.text(1, "id"), "9"); // an empty parent reads 0: no row 0, so top level
         }},
        {"a child of a child stays at the top level", "id;parent\n7;-1\n8;7\n9;8\n",
         [](const Loaded& l) {
             // Row 9 names row 8, which is itself a child. Parents are looked for among top-level
             // rows, so none is found.
             ASSERT_EQ(l.store.protos().size(), 2u);
             EXPECT_EQ(l.store.protos()[1]->id, 9);
             EXPECT_TRUE(l.store.protos()[1]->children.empty());
         }},
        {"CR LF lines read as LF lines", "id;psd;fillColor\r\n3;abc;ff00ff00\r\n",
         [](const Loaded& l) {
             // The text is checked as well as the number: the colour reader passes over foreign
             // characters, so a carriage return left at the end would not show in the number.
             EXPECT_EQ(l.text(0, "fillColor"), "ff00ff00");
             EXPECT_EQ(l.store.findById(3)->psd, "abc");
             EXPECT_EQ(l.store.findById(3)->fillColor, 0xFF00FF00u);
         }},
        {"findById finds a child before a later top-level row", "id;parent\n1;-1\n2;1\n2;-1\n",
         [](const Loaded& l) {
             ASSERT_EQ(l.store.protos().size(), 2u);
             // The search goes into a row's children before it moves on to the next top-level row.
             EXPECT_EQ(l.store.findById(2), l.store.protos()[0]->children[0].get());
             EXPECT_EQ(l.store.findById(99), nullptr);
         }},
        {"air written as 1 flies, written as true does not", "id;air;splash\n1;1;true\n2;true;1\n3;2;0\n",
         [](const Loaded& l) {
             // `air` and `splash` are read by different rules: `air` wants the number 1 exactly,
             // `splash` takes both "true" and 1.
             EXPECT_TRUE(l.store.findById(1)->air);
             EXPECT_FALSE(l.store.findById(2)->air);
             EXPECT_FALSE(l.store.findById(3)->air);
             EXPECT_TRUE(l.store.findById(1)->splash);
             EXPECT_TRUE(l.store.findById(2)->splash);
         }},
        {"fillColor: any case, other characters add nothing, absent is white, empty black",
         "id;fillColor\n1;FFff0000\n2;ff-f\n3;\n",
         [](const Loaded& l) {
             EXPECT_EQ(l.store.findById(1)->fillColor, 0xFFFF0000u);
             // Each character shifts the value by one hex digit, and a foreign one adds 0 to it:
             // f, ff, ff0, ff0f.
             EXPECT_EQ(l.store.findById(2)->fillColor, 0xFF0Fu);
             EXPECT_EQ(l.store.findById(3)->fillColor, 0u);
         }},
        {"a missing fillColor column is opaque white", "id\n1\n",
         [](const Loaded& l) { EXPECT_EQ(l.store.findById(1)->fillColor, 0xFFFFFFFFu); }},
        {"fields beyond the header are ignored with a log line", "id;r\n1;2;3;4\n",
         [](const Loaded& l) {
             EXPECT_EQ(l.text(0, "r"), "2");
             // Exactly two attributes, so the surplus 3 and 4 were not stored under any name.
             EXPECT_EQ(l.row(0)->FirstAttribute()->Next()->Next(), nullptr);
             EXPECT_TRUE(test::LogCapture::Contains(L"units(2): 2 fields beyond the header"));
         }},
        {"an fps of 0 or less is refused with a log line", "id;fps\n1;0\n2;-5\n3;12,5\n",
         [](const Loaded& l) {
             EXPECT_EQ(l.store.findById(1)->fps, 30.0f);
             EXPECT_EQ(l.store.findById(2)->fps, 30.0f);
             // The decimal comma also works here, and a value above 0 is kept.
             EXPECT_EQ(l.store.findById(3)->fps, 12.5f);
             EXPECT_TRUE(test::LogCapture::Contains(L"sheet row 2: fps -5 is not above 0; 30 is used."));
         }},
        {"addons split at slashes, empty pieces skipped", "id;addons\n1;splash//air/\n",
         [](const Loaded& l) {
             // The raw text stays as written, with its empty pieces; the list is what has been
             // cleaned up.
             EXPECT_EQ(l.store.findById(1)->addons, "splash//air/");
             EXPECT_EQ(l.store.findById(1)->addonsList, (std::vector<std::string>{"splash", "air"}));
         }},
        {"no header, no rows", "", [](const Loaded& l) { EXPECT_TRUE(l.store.protos().empty()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new document and store for each case, so no rows carry over.
        Loaded loaded(c.sheet);
        c.check(loaded);
    }
    // The instance is shared by the whole process, so whatever loading left in it is removed
    // before another test runs.
    zv::PZResources::Instance()->clear();
}

TEST(SheetTest, SpellLinesBindKeysToSpellsAndShortLinesAreSkipped)
{
    test::LogCapture::Clear();
    // A sheet that cannot be found leaves the object empty but usable, and parse() can still fill
    // it.
    zv::PZSpellSheet sheet(L"no/such/sheet.csv");
    EXPECT_TRUE(sheet.rows().empty());
    // After the first field come the spell id, two image names, the key and an extra number. The
    // first field may be empty, a seventh is ignored, and the line starting with # gives no row.
    sheet.parse("#;1;a;b;2;3\n"
                "x;31;a.png;b.png;2;3\r\n"
                "\n"
                "x;5;a\n"
                "x;7;c;d;4;9;extra\n"
                ";8;;;2;0\n",
                L"spells");
    ASSERT_EQ(sheet.rows().size(), 3u);
    const zv::PZSpellInfo* two = sheet.findByKey(2);
    ASSERT_NE(two, nullptr);
    // Spell 8 has key 2 as well, but the earlier row wins.
    EXPECT_EQ(two->spellId, 31);
    EXPECT_EQ(two->imageName1, "a.png");
    EXPECT_EQ(two->imageName2, "b.png");
    EXPECT_EQ(two->extra, 3);
    EXPECT_EQ(sheet.findByKey(4)->spellId, 7);
    EXPECT_EQ(sheet.rows()[2]->spellId, 8); // a later row with the same key is kept, not found
    EXPECT_EQ(sheet.findByKey(3), nullptr);
    EXPECT_TRUE(test::LogCapture::Contains(L"spells(4): spell row with 3 of its 6 fields skipped."));
}

TEST(SheetTest, ARecordStartsAtZeroAndACopyTakesEveryStatButTheRawAddons)
{
    zv::PZProto empty;
    EXPECT_EQ(empty.id, 0);
    EXPECT_EQ(empty.strength, 0.0f);
    EXPECT_EQ(empty.goldIncome, 0);
    EXPECT_EQ(empty.dropChance, 0);
    // A bare record has 0 here; the default of 30 is put in when a sheet is loaded.
    EXPECT_EQ(empty.fps, 0.0f);
    EXPECT_FALSE(empty.air);
    EXPECT_EQ(empty.spriteSet, nullptr);

    Loaded loaded("id;strength;cooldown;r;dropChance;goldIncome;addons;parent\n"
                  "4;15;2;100;35;6;aimed/stars1;-1\n"
                  "5;1;1;1;1;1;x;4\n");
    const zv::PZProto* source = loaded.store.findById(4);
    zv::PZProto copy;
    copy.assignStats(*source);
    EXPECT_EQ(copy.id, 4);
    EXPECT_EQ(copy.strength, 15.0f);
    EXPECT_EQ(copy.dropChance, 35);
    EXPECT_EQ(copy.goldIncome, 6);
    EXPECT_EQ(copy.addonsList, source->addonsList);
    EXPECT_EQ(copy.addons, "");
    // Row 5 is a child of the source, so this shows that the copy does not take children along.
    EXPECT_TRUE(copy.children.empty());

    // Clears the fighting values and leaves the income alone.
    zv::resetCombatStats(copy);
    EXPECT_EQ(copy.strength, 0.0f);
    EXPECT_EQ(copy.cooldown, 0.0f);
    EXPECT_EQ(copy.r, 0.0f);
    EXPECT_EQ(copy.goldIncome, 6);
    zv::PZResources::Instance()->clear();
}

TEST(SheetTest, SheetFilesAreReadThroughTheFileManager)
{
    test::TempFolder folder;
    folder.WorkIn();
    // The three bytes are a UTF-8 byte order mark. If they were kept, the first column would not
    // be called "id" and the lookup below would give 0. The escape ends at the "i" because that is
    // no hex digit.
    folder.Write("pz/towers_sheet.csv", "\xEF\xBB\xBFid;cost\n10000;45\n");
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* towers = document.NewElement("towers");
    zv::loadSheetToXML("pz/towers_sheet.csv", towers, document);
    // A missing file adds no rows and leaves those already read in place.
    zv::loadSheetToXML("pz/missing_sheet.csv", towers, document);
    ASSERT_NE(towers->FirstChildElement(), nullptr);
    EXPECT_EQ(towers->FirstChildElement()->IntAttribute("id"), 10000);
    EXPECT_EQ(towers->FirstChildElement()->NextSiblingElement(), nullptr);
    // The element was never inserted into the document's tree, so it is released here.
    document.DeleteNode(towers);
}
}
