#pragma once
// The portable edition: a file "PortableEdition.ini" beside the running program switches it on; its content is
// not read.

namespace TqxUtils {

bool AppIsPortableEdition();

}  // namespace TqxUtils
