// The pet screen on the generated bundle shows what the game does: each card that can be bought
// prints the price the shop's table charges, and a balance below zero keeps its minus sign in the
// header, read from the drawn frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../game_run/RunSupport.h"
#include "BundleSupport.h"
#include "Pet/PetScene.h"
#include "Public/ShopConfigManager.h"
#include "Studio/Action/ActionManager.h"
#include "VXPixels.h"
#include "VexaExtensions.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"

using namespace vexa;

namespace {

class PetScreen : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        VXLaunchOptions::shared().bundleDir = bundletest::shared().root();
        VXFileUtils::purgeFileUtils();
        prefs()->setBoolForKey("Teacher", true);  // no guide veil over the header
    }
    void TearDown() override {
        extension::ActionManager::shareManager()->initWithDictionary("pet.ExportJson", rapidjson::Value(), nullptr);
        RunTest::TearDown();
    }

    /** The pet screen run until its entry has played. */
    Tamber::PetScene* show() {
        Tamber::PetScene* pets = Tamber::PetScene::create();
        if (!pets) return nullptr;
        showAlone(pets, 60);
        return pets;
    }
};

TEST_F(PetScreen, CardsPrintThePricesTheShopCharges) {
    Tamber::PetScene* pets = show();
    ASSERT_NE(pets, nullptr);
    for (Enumerate::PetType pet : {Enumerate::kPetType2, Enumerate::kPetType3}) {
        const std::string card = "PetInfo" + std::to_string(static_cast<int>(pet));
        ui::Widget* info = pets->getTouchGroup()->getWidgetByName(card.c_str());
        ASSERT_NE(info, nullptr) << card;
        std::string shown;
        VXArray* children = info->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i) {
            if (auto* figure = dynamic_cast<ui::LabelAtlas*>(children->objectAtIndex(i))) shown += figure->getStringValue();
        }
        EXPECT_EQ(shown, std::to_string(ShopConfigManager::getInstance()->getPetPriceConfig(pet).price))
            << card << " prints another price than the pet costs";
    }
}

// Whether the first character of the digit label draws a minus: light digit ink in the middle
// rows of its cell alone, where a digit reaches from top to bottom.
bool firstCellIsMinus(const testkit::Frame& frame, ui::LabelAtlas* label, int length) {
    VXNode* drawn = label->getVirtualRenderer();
    const VXSize size = drawn->getContentSize();
    const VXRect box = VXRectApplyAffineTransform(VXRect(0, 0, size.width, size.height), drawn->nodeToWorldTransform());
    const int x0 = static_cast<int>(box.origin.x), x1 = static_cast<int>(box.origin.x + box.size.width / length);
    const int y0 = static_cast<int>(box.origin.y), y1 = static_cast<int>(box.origin.y + box.size.height);
    int inkTop = -1, inkBottom = -1, inked = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const testkit::RGBA p = frame.at(x, y);
            if (std::min({p.r, p.g, p.b}) < 150) continue;
            ++inked;
            if (inkBottom < 0) inkBottom = y;
            inkTop = y;
        }
    }
    const int h = y1 - y0;
    return inked >= 4 && inkBottom >= y0 + h / 3 && inkTop < y1 - h / 3;
}

TEST_F(PetScreen, HeaderShowsTheSignOfABalanceBelowZero) {
    struct Case {
        const char* key;
        const char* image;
        int saved;
        bool minus;
    };
    // The least gold a redeem award can leave, a few diamonds owed, and a balance above zero,
    // whose first figure is no minus.
    for (const Case c : {Case{"GoldNumber", "ms_4", -2147482648, true}, Case{"DiamondNumber", "ms_5", -5, true},
                         Case{"DiamondNumber", "ms_5", 5, false}}) {
        prefs()->setIntegerForKey(c.key, c.saved);
        Tamber::PetScene* pets = show();
        ASSERT_NE(pets, nullptr);
        ui::Widget* image = pets->getTouchGroup()->getWidgetByName(c.image);
        ui::LabelAtlas* number = image ? dynamic_cast<ui::LabelAtlas*>(image->getChildByName("number")) : nullptr;
        ASSERT_NE(number, nullptr) << c.image;
        const std::string text = std::to_string(c.saved);
        ASSERT_EQ(std::string(number->getStringValue()), text);
        const testkit::Frame shown = testkit::readFrame();
        EXPECT_EQ(firstCellIsMinus(shown, number, static_cast<int>(text.size())), c.minus)
            << c.key << " " << text << " in the header of " << shown.save("PetScreen.header." + text);
    }
}

}  // namespace
