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
#include "Studio/Reader/GUIReader.h"
#include "Studio/Reader/ObjectFactory.h"
#include "Studio/Reader/WidgetPropertiesReader.h"
#include "Studio/Reader/WidgetPropertiesReader0250.h"
#include "Studio/Reader/WidgetPropertiesReader0300.h"
#include "Studio/Reader/WidgetReader/ButtonReader/ButtonReader.h"
#include "Studio/Reader/WidgetReader/CheckBoxReader/CheckBoxReader.h"
#include "Studio/Reader/WidgetReader/ImageViewReader/ImageViewReader.h"
#include "Studio/Reader/WidgetReader/LabelReader/LabelReader.h"
#include "Studio/Reader/WidgetReader/LabelAtlasReader/LabelAtlasReader.h"
#include "Studio/Reader/WidgetReader/LabelBMFontReader/LabelBMFontReader.h"
#include "Studio/Reader/WidgetReader/LayoutReader/LayoutReader.h"
#include "Studio/Reader/WidgetReader/ListViewReader/ListViewReader.h"
#include "Studio/Reader/WidgetReader/LoadingBarReader/LoadingBarReader.h"
#include "Studio/Reader/WidgetReader/PageViewReader/PageViewReader.h"
#include "Studio/Reader/WidgetReader/ScrollViewReader/ScrollViewReader.h"
#include "Studio/Reader/WidgetReader/SliderReader/SliderReader.h"
#include "Studio/Reader/WidgetReader/TextFieldReader/TextFieldReader.h"
#include "Studio/Reader/WidgetReader/WidgetReader.h"
#include "Studio/Reader/WidgetReader/WidgetReaderProtocol.h"
#include "VXBReader/DocLoader.h"

// Studio/Action, Studio/Components, Studio/Trigger, Studio/ActionTimeline: UI animation, components
#include "Studio/ActionTimeline/TimelineActionData.h"
#include "Studio/Components/ComponentEntries.h"
#include "Studio/Components/SerData.h"
#include "Studio/Components/VXComAttribute.h"
#include "Studio/Components/VXComAudio.h"
#include "Studio/Components/VXComController.h"
#include "Studio/Components/VXComRender.h"
#include "Studio/Components/VXInputDelegate.h"
#include "Studio/Action/ActionFrame.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionNode.h"
#include "Studio/Action/ActionObject.h"
#include "Studio/Action/VXActionEaseEx.h"

// Studio/Armature: skeletal animation

#endif  // VEXA_EXTENSIONS_VEXAEXTENSIONS_H
