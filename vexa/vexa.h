// The engine's public API: include this and `using namespace vexa;`.
// Each area keeps its own block below; add a header to the block of its folder.
#ifndef VEXA_VEXA_H
#define VEXA_VEXA_H

// platform
#include "platform/VXPlatformMacros.h"
#include "platform/VXCommon.h"
#include "platform/VXClock.h"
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

// support: files, compression, XML, text, vmath
#include "support/base64.h"
#include "support/ConvertUTF.h"
#include "support/vxUTF8.h"
#include "support/zip_support/ZipUtils.h"

// scheduler, director, configuration, camera

// base_nodes, layers_scenes_transitions_nodes, menu_nodes

// actions

// touch_dispatcher, keypad_dispatcher, text_input_node

// platform services: application, GL view, files, images, preferences, accelerometer
#include "platform/VXFileUtils.h"
#include "platform/VXSAXParser.h"
#include "platform/VXImage.h"

// rendering: shaders, textures, sprites, labels, particles, tile maps, misc and draw nodes

#endif  // VEXA_VEXA_H
