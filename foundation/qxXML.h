#pragma once
// The factory of XML documents: one DOM implementation (QtXml) for the whole program.

#include <QDomDocument>

namespace TqxXMLDocFactory {

// A new, empty document.
QDomDocument CreateXMLDocument();

}  // namespace TqxXMLDocFactory
