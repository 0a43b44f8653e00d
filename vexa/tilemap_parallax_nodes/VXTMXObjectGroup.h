// A named group of map objects (collision boxes, spawn points…), each object a dictionary of
// texts with y measured upward from the map's bottom edge.
#ifndef VEXA_TILEMAP_PARALLAX_NODES_VXTMXOBJECTGROUP_H
#define VEXA_TILEMAP_PARALLAX_NODES_VXTMXOBJECTGROUP_H

#include <string>

#include "foundation/VXGeometry.h"
#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXArray;
class VXDictionary;

class VXTMXObjectGroup : public VXObject {
public:
    VXTMXObjectGroup();
    virtual ~VXTMXObjectGroup();

    /** Pixels; already added into every object's "x" and "y". */
    virtual const VXPoint& getPositionOffset();
    virtual void setPositionOffset(const VXPoint& offset);
    virtual VXDictionary* getProperties();
    virtual void setProperties(VXDictionary* properties);
    /** VXDictionary per object, in file order. */
    virtual VXArray* getObjects();
    virtual void setObjects(VXArray* objects);

    /** The "name" attribute; the map node looks groups up by it. */
    std::string m_sGroupName;

private:
    VXPoint m_tPositionOffset;
    VXDictionary* m_pProperties;
    VXArray* m_pObjects;
};

NS_VX_END

#endif  // VEXA_TILEMAP_PARALLAX_NODES_VXTMXOBJECTGROUP_H
