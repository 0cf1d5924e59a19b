#pragma once
// The foundation's utility classes: each one a namespace of class methods, spread over one header per group.

#include "qxCharUtils.h"
#include "qxIniUtils.h"
#include "qxPortableEdition.h"
#include "qxStrUtils.h"
#include "qxStringsUtils.h"
#include "qxValueUtils.h"
