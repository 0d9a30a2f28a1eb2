// The job's own native host services, for the backend's explainer queries to build on. Private
// to src/platform: everyone else reaches the host through Host or ExplainerServices().
#pragma once

#include "platform/Host.h"

// The job's table, the explainer's queries left empty; the table Host points at from the start.
extern const HostServices NativeServices;
