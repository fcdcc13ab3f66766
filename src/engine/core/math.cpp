/*
 * Builds rotations from Euler angles, directions or an axis, and turns a rotation back into Euler
 * angles. Angles are degrees at the interface and radians inside. QuatFromEuler and EulerFromQuat
 * depend on the same y * x * z product, so a change of order must be made in both.
 */
#include "engine/core/math.h"

namespace engine {

Quat QuatFromEuler(const Vec3& degrees) {
    const Quat qx = glm::angleAxis(degrees.x * Deg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(degrees.y * Deg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(degrees.z * Deg2Rad, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 EulerFromQuat(const Quat& q) {
    // Inverse of QuatFromEuler (y * x * z): pitch about x first, then yaw and roll.
    const Mat4 m = glm::mat4_cast(q);
    // glm indexes by column, then row, and this element is minus the sine of the pitch. Rounding
    // can push it just past 1, where asin would return NaN, hence the clamp.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis. Roll is
        // set to 0 and yaw carries the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    // Moves negative angles into the positive range, so -30 becomes 330.
    auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
    return {wrap(x * Rad2Deg), wrap(y * Rad2Deg), wrap(z * Rad2Deg)};
}

Quat QuatLookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f) {
        return QuatIdentity;
    }
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // The cross product vanishes when up is parallel to forward or zero. World z then stands in
    // for up, and if forward lies along z too, the x axis serves as right.
    if (glm::dot(r, r) < 1e-12f) {
        r = glm::cross(Vec3(0, 0, 1), f);
        if (glm::dot(r, r) < 1e-12f) {
            r = Vec3(1, 0, 0);
        }
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

Quat QuatAngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

} // namespace engine
