#pragma once
// Installs the property tables as the script language's property provider,
// and the wrappers that hand physics contacts to script callbacks.

namespace SVM {
void installPropertyTables();
}
