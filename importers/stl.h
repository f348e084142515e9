// Binary STL triangle meshes (format 69) as a top view: a 512 x 512 height
// image in millimetres.
#pragma once

bool Openstlimage();
