#include "intake/IntakeNeighbours.h"

namespace Intake {

namespace {

const UnlinkedEntityReference kUnlinkedReference;
const EntityReference* g_reference = nullptr;

}  // namespace

void SetEntityReference(const EntityReference* reference) { g_reference = reference; }
const EntityReference& Reference() { return g_reference ? *g_reference : kUnlinkedReference; }

}  // namespace Intake
