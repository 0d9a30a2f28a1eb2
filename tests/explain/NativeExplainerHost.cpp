// The explainer's tests that run it in this process on the real host, as its main does, with the
// explainer's queries in place: the job's own table, where Host points from the start, leaves
// them empty. A test double put in place over it gives it back when it goes.
#include "platform/Host.h"

namespace {

const ScopedHost ExplainerHost(ExplainerServices());

} // namespace
