// Implementation in progress.
#include "Kovidesk/xml/XmlDocument.h"
