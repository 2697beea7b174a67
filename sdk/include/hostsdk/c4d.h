// Everything a module includes.
#pragma once

#include "hostsdk/api.h"
#include "hostsdk/basearray.h"
#include "hostsdk/basetime.h"
#include "hostsdk/checked.h"
#include "hostsdk/container.h"
#include "hostsdk/core.h"
#include "hostsdk/customdata.h"
#include "hostsdk/descid.h"
#include "hostsdk/filename.h"
#include "hostsdk/nodes.h"
#include "hostsdk/plugin.h"
#include "hostsdk/text.h"
#include "hostsdk/vector.h"
