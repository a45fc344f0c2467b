#pragma once

// A core file that includes nothing.
