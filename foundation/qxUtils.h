#pragma once
// The foundation's utility classes: each one a namespace of class methods, spread over one header per group.

#include "qxCalendarUtils.h"
#include "qxCharUtils.h"
#include "qxDateUtils.h"
#include "qxFileUtils.h"
#include "qxIniUtils.h"
#include "qxMathUtils.h"
#include "qxPortableEdition.h"
#include "qxStrUtils.h"
#include "qxStringsUtils.h"
#include "qxValueUtils.h"
