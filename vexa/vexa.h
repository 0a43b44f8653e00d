// The engine's public API: include this and `using namespace vexa;`.
// Each area keeps its own block below; add a header to the block of its folder.
#ifndef VEXA_VEXA_H
#define VEXA_VEXA_H

// platform
#include "platform/VXPlatformMacros.h"
#include "platform/VXCommon.h"
#include "platform/VXClock.h"
#include "platform/VXTime.h"
#include "platform/VXGL.h"

// foundation: objects, containers, values
#include "vxMacros.h"
#include "vxTypes.h"
#include "foundation/VXObject.h"
#include "foundation/VXTypeInfo.h"
#include "foundation/VXGeometry.h"
#include "foundation/VXAffineTransform.h"
#include "support/VXPointExtension.h"
#include "support/vxUtils.h"
#include "support/data_support/vxCArray.h"
#include "foundation/VXArray.h"
#include "foundation/VXAutoreleasePool.h"
#include "foundation/VXBool.h"
#include "foundation/VXInteger.h"
#include "foundation/VXFloat.h"
#include "foundation/VXDouble.h"
#include "foundation/VXString.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXSet.h"
#include "foundation/VXPrettyPrinter.h"
#include "foundation/VXFileReadHooks.h"
#include "foundation/VXDataVisitor.h"
#include "script_support/VXScriptSupport.h"
#include "support/VXNotificationCenter.h"
#include "support/component/VXComponent.h"
#include "support/component/VXComponentContainer.h"

// support: files, compression, XML, text, vmath
#include "vmath/vmath.h"
#include "support/base64.h"
#include "support/ConvertUTF.h"
#include "support/vxUTF8.h"
#include "support/zip_support/ZipUtils.h"

// scheduler, director, configuration, camera
#include "VXVersion.h"
#include "VXScheduler.h"
#include "VXConfiguration.h"
#include "VXCamera.h"
#include "VXProtocols.h"
#include "VXDirector.h"
#include "VXDirectorHooks.h"

// base_nodes, layers_scenes_transitions_nodes, menu_nodes
#include "base_nodes/VXNode.h"
#include "layers_scenes_transitions_nodes/VXScene.h"
#include "layers_scenes_transitions_nodes/VXLayer.h"
#include "layers_scenes_transitions_nodes/VXTransition.h"
#include "menu_nodes/VXMenuItem.h"
#include "menu_nodes/VXMenu.h"

// actions
#include "actions/VXAction.h"
#include "actions/VXActionManager.h"
#include "actions/vxEaseCurves.h"
#include "actions/VXActionInterval.h"
#include "actions/VXActionInstant.h"
#include "actions/VXActionEase.h"
#include "actions/VXActionProgressTimer.h"

// touch_dispatcher, keypad_dispatcher, text_input_node
#include "touch_dispatcher/EGLTouchDelegate.h"
#include "touch_dispatcher/VXTouch.h"
#include "touch_dispatcher/VXTouchDelegate.h"
#include "touch_dispatcher/VXTouchHandler.h"
#include "touch_dispatcher/VXStandardTouchHandler.h"
#include "touch_dispatcher/VXTargetedTouchHandler.h"
#include "touch_dispatcher/VXTouchDispatcher.h"
#include "keypad_dispatcher/VXKeypadDelegate.h"
#include "keypad_dispatcher/VXKeypadHandler.h"
#include "keypad_dispatcher/VXKeypadDispatcher.h"
#include "text_input_node/VXIMEDelegate.h"
#include "text_input_node/VXIMEDispatcher.h"

// platform services: application, GL view, files, images, preferences, accelerometer
#include "platform/VXImage.h"
#include "platform/VXEGLViewProtocol.h"
#include "platform/VXAccelerometerDelegate.h"
#include "platform/VXFileUtils.h"
#include "platform/VXSAXParser.h"
#include "platform/VXFontDefinition.h"
#include "support/user_default/VXUserDefault.h"
#include "platform/VXFileUtils.h"
#include "platform/VXSAXParser.h"
#include "platform/VXImage.h"

// rendering: shaders, textures, sprites, labels, particles, tile maps, misc and draw nodes
#include "shaders/vxGLStateCache.h"
#include "shaders/vxShaders.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"
#include "base_nodes/VXAtlasNode.h"
#include "label_nodes/VXLabelAtlas.h"
#include "label_nodes/VXBMFontConfiguration.h"
#include "label_nodes/VXLabelBMFont.h"
#include "textures/vxPVRFormat.h"
#include "textures/VXTexturePVR.h"
#include "textures/VXTextureETC.h"
#include "textures/VXTextureCache.h"
#include "sprite_nodes/VXSpriteFrame.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "sprite_nodes/VXSprite.h"
#include "sprite_nodes/VXSpriteBatchNode.h"
#include "sprite_nodes/VXAnimation.h"
#include "sprite_nodes/VXAnimationCache.h"

#endif  // VEXA_VEXA_H
