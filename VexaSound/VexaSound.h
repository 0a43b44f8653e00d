// The audio engine for game code: the simple audio front, and the classes beneath it for
// finer control of effects, music and the audio session.
#ifndef VEXASOUND_VEXASOUND_H
#define VEXASOUND_VEXASOUND_H

#include "SimpleAudioEngine.h"
#include "VSAudioInterruptProtocol.h"
#include "VSAudioInterruptTargetGroup.h"
#include "VSAudioManager.h"
#include "VSAudioTransportProtocol.h"
#include "VSBufferManager.h"
#include "VSFloatInterpolator.h"
#include "VSLongAudioSource.h"
#include "VSLongAudioSourceFader.h"
#include "VSPropertyModifier.h"
#include "VSSimpleAudioEngine.h"
#include "VSSoundEngine.h"
#include "VSSoundEngineFader.h"
#include "VSSoundSource.h"
#include "VSSoundSourceFader.h"
#include "VSSoundSourcePanner.h"
#include "VSSoundSourcePitchBender.h"
#include "VSUtilities.h"

#endif  // VEXASOUND_VEXASOUND_H
