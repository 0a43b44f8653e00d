/*
 * Defines the shared values with their start-up values: until written, the next run is endless
 * mode with character 1.
 */
#include "Public/GlobalValues.h"

int mLifeTime = 180;
int mTimeGiftTime = 900;
int mCurLifeTime = 0;
int mCurTimeGiftTime = 0;
int SelectPerson = 1;
int g_eGameSelectedMode = 2;
int g_eTaskMode = 4;
int g_nTaskNum = 0;
int g_nDailyTaskMaxCount = 1;
bool g_bReceiveCarnival = true;
bool mShowExit = false;
int nCalc = 0;
int g_nCurrentPoints = 0;
int g_nCurrentDistance = 0;
int g_FreeTurnCount = 0;
int g_OnLineTime = 0;
vexa::ui::Label* freeGoldLabel = nullptr;
