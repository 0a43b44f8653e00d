// The pet screen on the generated bundle shows what the game does: each card that can be bought
// prints the price the shop's table charges.
#include <gtest/gtest.h>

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
        VXScene* scene = VXScene::create();
        scene->addChild(pets);
        if (director()->getRunningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        frame(60);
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

}  // namespace
