#pragma once

// Every kind of tutorial step.
#include "framework/ui/TutorialStepCustomEvent.h"
#include "framework/ui/TutorialStepExecute.h"
#include "framework/ui/TutorialStepGoToLabel.h"
#include "framework/ui/TutorialStepGoToLabelConditional.h"
#include "framework/ui/TutorialStepShowMessage.h"
#include "framework/ui/TutorialStepWaitControlInput.h"
#include "framework/ui/TutorialStepWaitSeconds.h"
