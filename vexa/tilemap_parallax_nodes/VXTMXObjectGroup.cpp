/*
 * Stores one object group's pixel offset, its properties dictionary and its object array. The
 * constructor makes an empty dictionary and array that the group holds until destruction or
 * replacement; each setter retains the new container before releasing the old one, so passing the
 * current container again does not free it.
 */
#include "tilemap_parallax_nodes/VXTMXObjectGroup.h"

#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"

NS_VX_BEGIN

VXTMXObjectGroup::VXTMXObjectGroup()
    : m_tPositionOffset(VXPointZero), m_pProperties(new VXDictionary()), m_pObjects(new VXArray()) {}

VXTMXObjectGroup::~VXTMXObjectGroup() {
    VX_SAFE_RELEASE(m_pObjects);
    VX_SAFE_RELEASE(m_pProperties);
}

const VXPoint& VXTMXObjectGroup::getPositionOffset() { return m_tPositionOffset; }

void VXTMXObjectGroup::setPositionOffset(const VXPoint& offset) { m_tPositionOffset = offset; }

VXDictionary* VXTMXObjectGroup::getProperties() { return m_pProperties; }

void VXTMXObjectGroup::setProperties(VXDictionary* properties) {
    VX_SAFE_RETAIN(properties);
    VX_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

VXArray* VXTMXObjectGroup::getObjects() { return m_pObjects; }

void VXTMXObjectGroup::setObjects(VXArray* objects) {
    VX_SAFE_RETAIN(objects);
    VX_SAFE_RELEASE(m_pObjects);
    m_pObjects = objects;
}

NS_VX_END
