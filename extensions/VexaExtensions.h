// The engine extensions' public API: the widget toolkit (vexa::ui), the nine-slice sprite,
// editor-made layout and animation loading, and skeletal animation (vexa::extension).
// Each area keeps its own block below; add a header to the block of its folder.
#ifndef VEXA_EXTENSIONS_VEXAEXTENSIONS_H
#define VEXA_EXTENSIONS_VEXAEXTENSIONS_H

#include "vexa.h"

// GUI/VXControlExtension: nine-slice sprite
#include "GUI/VXControlExtension/VXScale9Sprite.h"

// GUI/VXEditBox: the edit box's platform bridge
#include "GUI/VXEditBox/CustomUITextField.h"
#include "GUI/VXEditBox/EditBoxImplIOS.h"
#include "GUI/VXEditBox/VXEditBox.h"
#include "GUI/VXEditBox/VXEditBoxDelegate.h"
#include "GUI/VXEditBox/VXEditBoxImpl.h"

// Studio/GUI: widgets, layouts, touch group
// Studio/GUI: widgets, layouts, scroll, list and page views, touch group
#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIButton.h"
#include "Studio/GUI/UICheckBox.h"
#include "Studio/GUI/UIHelper.h"
#include "Studio/GUI/UIImageView.h"
#include "Studio/GUI/UILabel.h"
#include "Studio/GUI/UILabelAtlas.h"
#include "Studio/GUI/UILabelBMFont.h"
#include "Studio/GUI/UILayout.h"
#include "Studio/GUI/UILayoutParameter.h"
#include "Studio/GUI/UILinearLayoutParameter.h"
#include "Studio/GUI/UILoadingBar.h"
#include "Studio/GUI/UIListView.h"
#include "Studio/GUI/UIMargin.h"
#include "Studio/GUI/UIPageView.h"
#include "Studio/GUI/UIRelativeLayoutParameter.h"
#include "Studio/GUI/UISlider.h"
#include "Studio/GUI/UITextField.h"
#include "Studio/GUI/UIVXLabelAtlas.h"
#include "Studio/GUI/UIVXTextField.h"
#include "Studio/GUI/UIScrollInnerContainer.h"
#include "Studio/GUI/UIScrollInterface.h"
#include "Studio/GUI/UIScrollView.h"
#include "Studio/GUI/UIWidget.h"

// Studio/Json, Studio/Reader, VXBReader: layout loading
#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Json/VXData.h"
#include "Studio/Reader/ObjectFactory.h"
#include "VXBReader/DocLoader.h"

// Studio/Action, Studio/Components, Studio/Trigger, Studio/ActionTimeline: UI animation, components
#include "Studio/Action/ActionFrame.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionNode.h"
#include "Studio/Action/ActionObject.h"
#include "Studio/Action/VXActionEaseEx.h"

// Studio/Armature: skeletal animation
#include "Studio/Armature/utils/VXTweenType.h"
#include "Studio/Armature/utils/VXArmatureDefine.h"
#include "Studio/Armature/datas/VXBaseData.h"
#include "Studio/Armature/datas/VXDisplayData.h"
#include "Studio/Armature/datas/VXSpriteDisplayData.h"
#include "Studio/Armature/datas/VXArmatureDisplayData.h"
#include "Studio/Armature/datas/VXParticleDisplayData.h"
#include "Studio/Armature/datas/VXBoneData.h"
#include "Studio/Armature/datas/VXArmatureData.h"
#include "Studio/Armature/datas/VXFrameData.h"
#include "Studio/Armature/datas/VXMovementBoneData.h"
#include "Studio/Armature/datas/VXMovementData.h"
#include "Studio/Armature/datas/VXAnimationData.h"
#include "Studio/Armature/datas/VXContourVertex2.h"
#include "Studio/Armature/datas/VXContourData.h"
#include "Studio/Armature/datas/VXTextureData.h"
#include "Studio/Armature/utils/VXRelativeData.h"
#include "Studio/Armature/utils/VXSpriteFrameCacheHelper.h"
#include "Studio/Armature/utils/VXArmatureDataManager.h"
#include "Studio/Armature/utils/VXDataReaderHelper.h"
#include "Studio/Armature/utils/VXTweenFunction.h"
#include "Studio/Armature/utils/VXTransformHelp.h"
#include "Studio/Armature/animation/VXProcessBase.h"
#include "Studio/Armature/animation/VXArmatureAnimation.h"
#include "Studio/Armature/animation/VXTween.h"
#include "Studio/Armature/physics/ColliderBody.h"
#include "Studio/Armature/physics/VXColliderDetector.h"
#include "Studio/Armature/display/VXDecorativeDisplay.h"
#include "Studio/Armature/display/VXDisplayManager.h"
#include "Studio/Armature/display/VXDisplayFactory.h"
#include "Studio/Armature/display/VXSkin.h"
#include "Studio/Armature/VXBone.h"
#include "Studio/Armature/VXArmature.h"

#endif  // VEXA_EXTENSIONS_VEXAEXTENSIONS_H
