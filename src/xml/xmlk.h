// The whole XML document library in one include.
#pragma once

#include "xml/entities.h"
#include "xml/text_conversion.h"
#include "xml/xml_content.h"
#include "xml/xml_document.h"
#include "xml/xml_element.h"
#include "xml/xml_error.h"
