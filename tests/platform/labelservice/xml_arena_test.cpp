#include "platform/labelservice/xml_arena.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <thread>

namespace {

std::string ManyTags(int count) {
    std::string xml = "<Tags>";
    for (int i = 0; i < count; ++i) xml += "<Tag Name=\"T" + std::to_string(i) + "\" DataType=\"DINT\"/>";
    return xml + "</Tags>";
}

int CountTags(const pugi::xml_document& document) {
    int count = 0;
    for (const auto tag : document.child("Tags").children("Tag"))
        count += tag.attribute("Name").empty() ? 0 : 1;
    return count;
}

// A tree built inside an arena lives in its blocks, however large, and one built outside (or on
// another thread meanwhile) lives on the heap; both parse the same.
TEST(XmlArena, HoldsTheTreesOfItsThreadWhileItLives) {
    const std::string xml = ManyTags(200'000);  // pages well past one block
    {
        const labelservice::XmlArena arena;
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(xml.data(), xml.size()));
        EXPECT_EQ(CountTags(document), 200'000);
        EXPECT_TRUE(arena.Holds(document.child("Tags").last_child().internal_object()));

        bool elsewhereOnHeap = false;
        std::thread other([&] {
            pugi::xml_document theirs;
            ASSERT_TRUE(theirs.load_string("<Tags><Tag Name=\"A\"/></Tags>"));
            elsewhereOnHeap = !arena.Holds(theirs.child("Tags").first_child().internal_object());
        });
        other.join();
        EXPECT_TRUE(elsewhereOnHeap) << "another thread's tree is not the arena's";

        const labelservice::XmlArena inner;
        pugi::xml_document nested;
        ASSERT_TRUE(nested.load_string("<Tags><Tag Name=\"B\"/></Tags>"));
        EXPECT_TRUE(inner.Holds(nested.child("Tags").first_child().internal_object()));
        EXPECT_TRUE(inner.Holds(document.child("Tags").first_child().internal_object()))
            << "the outer arena's pages are known inside an inner one";
    }
    pugi::xml_document after;
    ASSERT_TRUE(after.load_buffer(xml.data(), xml.size()));
    EXPECT_EQ(CountTags(after), 200'000);
}

// A tree made before the arena is freed to the heap while it lives.
TEST(XmlArena, ATreeFromBeforeGoesBackToTheHeap) {
    auto before = std::make_unique<pugi::xml_document>();
    ASSERT_TRUE(before->load_string("<Tags><Tag Name=\"A\"/></Tags>"));
    const labelservice::XmlArena arena;
    EXPECT_FALSE(arena.Holds(before->child("Tags").first_child().internal_object()));
    before.reset();  // ASan reports a free of memory that malloc did not give
}

}  // namespace
