#pragma once
#include "platform/ui/CanvasGroup.h"
