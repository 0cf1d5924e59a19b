/*
 * Returns a null QDomDocument; its content comes later through setContent.
 */
#include "qxXML.h"

namespace TqxXMLDocFactory {

QDomDocument CreateXMLDocument() { return QDomDocument(); }

}  // namespace TqxXMLDocFactory
